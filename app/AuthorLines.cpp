#include "app/AuthorLines.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/DebugDraw.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/DebugShapes.h"

#include <algorithm>
#include <cmath>

namespace powder {

namespace {

/// The shapes as the engine's debug lines for this frame, drawn over the scene.
class OverlayShapes final : public DebugShapes {
public:
    void Line(Vector3 start, Vector3 end, Color color) override { DebugDraw::DrawLine(start, end, color, 0.0f, false); }
};

} // namespace

void AuthorLines::Draw(Engine& engine) {
    OverlayShapes shapes;
    for (const Transform* root : engine.GetScene().Roots()) {
        shapes.DrawTree(root->GetSceneObject());
    }
    const Color colliderColor(0.2f, 1.0f, 0.4f);
    for (BoxCollider* box : engine.FindObjectsOfType<BoxCollider>()) {
        const Transform& t = box->GetTransform();
        const Vector3 half = box->Size() * 0.5f;
        Vector3 corner[8];
        for (int i = 0; i < 8; ++i) {
            const Vector3 local =
                box->Center() + Vector3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
            corner[i] = t.TransformPoint(local);
        }
        for (int i = 0; i < 8; ++i) {
            for (const int bit : {1, 2, 4}) {
                if ((i & bit) == 0) {
                    shapes.Line(corner[i], corner[i | bit], colliderColor);
                }
            }
        }
    }
    for (SphereCollider* sphere : engine.FindObjectsOfType<SphereCollider>()) {
        const Transform& t = sphere->GetTransform();
        const Vector3 s = t.LossyScale();
        const float radius = sphere->Radius() * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        // Grains are many and small: their outlines would hide the field.
        if (radius >= 0.1f) {
            shapes.GroundCircle(t.TransformPoint(sphere->Center()), radius, colliderColor);
        }
    }
}

} // namespace powder
