#include "engine/scene/DebugShapes.h"

#include "engine/math/Mathf.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <cmath>

namespace powder {

void DebugShapes::GroundCircle(Vector3 centre, float radius, Color color) {
    constexpr int segments = 32;
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / segments;
        const float b = 2.0f * Mathf::PI * static_cast<float>(i + 1) / segments;
        Line(centre + Vector3(std::cos(a), 0.0f, std::sin(a)) * radius,
             centre + Vector3(std::cos(b), 0.0f, std::sin(b)) * radius, color);
    }
}

void DebugShapes::Wire(const Component* from, const Component& to) {
    if (from == nullptr || &from->GetSceneObject() == &to.GetSceneObject()) {
        return;
    }
    Line(from->GetTransform().Position(), to.GetTransform().Position(), wireColor);
}

void DebugShapes::DrawTree(const SceneObject& object) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    for (const auto& component : object.Components()) {
        const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
        if (!component->IsDestroying() && (behaviour == nullptr || behaviour->Enabled())) {
            component->DrawDebug(*this);
        }
    }
    for (const Transform* child : object.GetTransform().Children()) {
        DrawTree(child->GetSceneObject());
    }
}

} // namespace powder
