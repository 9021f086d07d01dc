#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace powder {

/// The plain null test, beside the engine's: a handle tests false once its object is destroyed, but only a
/// handle that was never given an object is null here.
class ObjectUtils {
public:
    static bool IsNull(const Object* obj) { return obj == nullptr; }
    static bool IsNull(const RefBase& obj) { return !obj.IsSet(); }
};

} // namespace powder
