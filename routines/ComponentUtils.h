#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace powder {

/// Immediate placement setters on a component's transform.
class ComponentUtils {
public:
    /// Local scale.
    static void SetScale(Component& c, Vector3 scale);
    /// Local scale to (s, s, s).
    static void SetScale(Component& c, float s);
    static void SetPosition(Component& c, Vector3 position);
    static void SetLocalPosition(Component& c, Vector3 position);
    static void SetRotation(Component& c, Quaternion rotation);
    static void SetLocalRotation(Component& c, Quaternion rotation);

    /// One component of the local scale, the world position or the local position.
    static void SetScaleX(Component& c, float value);
    static void SetScaleY(Component& c, float value);
    static void SetScaleZ(Component& c, float value);
    static void SetPositionX(Component& c, float value);
    static void SetPositionY(Component& c, float value);
    static void SetPositionZ(Component& c, float value);
    static void SetLocalPositionX(Component& c, float value);
    static void SetLocalPositionY(Component& c, float value);
    static void SetLocalPositionZ(Component& c, float value);
};

} // namespace powder
