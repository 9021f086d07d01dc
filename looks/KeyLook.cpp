#include "looks/KeyLook.h"

#include "engine/animation/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "looks/ArtMeshes.h"
#include "looks/ArtPalette.h"
#include "looks/LookParts.h"
#include "mechanisms/Key.h"

#include <cmath>

namespace powder {

namespace {

constexpr float keyScale = 1.3f;

} // namespace

void KeyLook::Awake() {
    ModelRenderer& model = LookParts::ModelOf(GetSceneObject());
    glow = LookParts::AddUnlit(model, ArtMeshes::FlatDisc(), Color(1.0f, 0.86f, 0.3f, 0.3f),
                               Vector3(0.0f, 0.002f, 0.0f), Vector3::one() * 0.55f);
    // Its bow's centre is its origin: offset so that it turns about its middle.
    key = LookParts::Add(model, ArtMeshes::Key(), Color::white(), Vector3(0.0f, 0.1f, 0.0f), Vector3::one() * keyScale);
}

void KeyLook::LateUpdate() {
    ModelRenderer* model = GetSceneObject().GetComponent<ModelRenderer>();
    const Key* owner = GetSceneObject().GetComponent<Key>();
    if (model == nullptr) {
        return;
    }
    const double now = LookParts::Now(GetSceneObject());
    if (!collected && owner != nullptr && owner->animator.Get() != nullptr &&
        owner->animator.Get()->GetBool("Collected")) {
        collected = true;
        collectedAt = now;
        if (const Camera* camera = Camera::Main()) {
            const Vector3 at = camera->WorldToViewportPoint(GetTransform().Position());
            from = Vector2(at.x, at.y);
        }
        ScreenIcon* picture = GetSceneObject().AddComponent<ScreenIcon>();
        picture->texture = "@key";
        picture->sortingOrder = 10;
        picture->position = from;
        picture->size = Vector2(slotSize, slotSize);
        icon = Ref<ScreenIcon>(picture);
        (*model)[key].visible = false;
        (*model)[glow].visible = false;
    }
    if (!collected) {
        // Turning slowly about its middle, bobbing a little: something to pick up.
        const float angle = static_cast<float>(std::fmod(now * 60.0, 360.0));
        const Quaternion turn = Quaternion::AngleAxis(angle, Vector3::up());
        ModelRenderer::Part& k = (*model)[key];
        k.rotation = turn;
        const Vector3 middle(0.3f * keyScale, 0.0f, 0.0f);
        k.position = Vector3(0.0f, 0.1f + 0.03f * static_cast<float>(std::sin(now * 3.0)), 0.0f) - turn * middle;
        (*model)[glow].material->color.a = 0.22f + 0.12f * static_cast<float>(std::sin(now * 3.0));
        return;
    }
    if (ScreenIcon* picture = icon.Get()) {
        const float t = Mathf::Clamp01(static_cast<float>(now - collectedAt) / flightTime);
        // Out fast, in gently; larger half way, as if it passed close by.
        const float eased = 1.0f - (1.0f - t) * (1.0f - t);
        picture->position = Vector2(Mathf::Lerp(from.x, slot.x, eased), Mathf::Lerp(from.y, slot.y, eased));
        const float size = slotSize * (1.0f + 0.8f * std::sin(t * Mathf::PI));
        picture->size = Vector2(size, size);
    }
}

} // namespace powder
