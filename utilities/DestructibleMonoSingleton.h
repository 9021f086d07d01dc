#pragma once

#include "utilities/SingletonBase.h"

namespace powder {

/// As MonoSingleton, except that the instance ends with its scene: it is not kept across scene loads, and once
/// it is gone the next T created takes over.
template <class T>
class DestructibleMonoSingleton : public internal::SingletonBase<T, false> {};

} // namespace powder
