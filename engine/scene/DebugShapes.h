#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace powder {

class Component;
class SceneObject;

/// Where components draw what an author wants to see of them (`Component::DrawDebug`): a trigger's reach, a
/// field's bounds, the wiring from a trigger to what listens to it. World-space lines for the frame being drawn;
/// the window's overlay hands them to the engine's debug lines, a test or an editor may keep them itself.
class DebugShapes {
public:
    /// One colour per kind of shape, so every mechanism's shapes read alike.
    static constexpr Color boundsColor{1.0f, 1.0f, 0.0f};
    static constexpr Color reachColor{1.0f, 0.3f, 0.2f};
    static constexpr Color wireColor{0.3f, 0.6f, 1.0f};

    virtual ~DebugShapes() = default;

    virtual void Line(Vector3 start, Vector3 end, Color color) = 0;

    /// A circle of `radius` about `centre` in the horizontal plane through it, as 32 lines.
    void GroundCircle(Vector3 centre, float radius, Color color);
    /// A wire from `from` (what reports) to `to` (what listens), between their objects' world positions; none
    /// when `from` is null or both are on one object.
    void Wire(const Component* from, const Component& to);

    /// The shapes of every live component of `object` and of its active descendants: components on active
    /// objects, behaviours only when enabled too, none on its way out.
    void DrawTree(const SceneObject& object);
};

} // namespace powder
