#pragma once

#include "utilities/SingletonBase.h"

namespace powder {

/// Base of a behaviour of which one instance exists at a time (T is the deriving class). The first T created
/// becomes the instance and is kept across scene loads; a later T destroys its whole SceneObject at the end of
/// the frame. A derived Awake calls this one first, then goes on only if it is the instance.
template <class T>
class MonoSingleton : public internal::SingletonBase<T, true> {};

} // namespace powder
