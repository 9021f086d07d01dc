#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

#include <vector>

namespace powder {

/// Keeps the spheres asked for through DebugUtils.DrawSphere, for tools to draw (in red). Hidden from the
/// hierarchy view. Nothing removes entries.
class DebugDrawer : public Behaviour {
public:
    struct SphereParams {
        Vector3 Pos;
        float R = 0.0f;
    };

    /// In the order requested.
    std::vector<SphereParams> sphereParams;

    void Awake() override;
    void DrawSphere(Vector3 center, float radius);
};

} // namespace powder
