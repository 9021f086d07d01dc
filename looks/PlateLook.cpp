#include "looks/PlateLook.h"

#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneHost.h"
#include "looks/ArtMeshes.h"
#include "looks/ArtPalette.h"
#include "looks/LookParts.h"
#include "mechanisms/CollisionEvent.h"
#include "mechanisms/PressurePlate.h"

namespace powder {

void PlateLook::Awake() {
    const PressurePlate* plate = GetSceneObject().GetComponent<PressurePlate>();
    Vector3 footprint(1.0f, 0.1f, 1.0f);
    if (plate != nullptr) {
        if (const CollisionEvent* sensor = plate->collisionEvent.Get()) {
            if (const BoxCollider* box = sensor->GetSceneObject().GetComponent<BoxCollider>()) {
                footprint = Vector3::Scale(box->Size(), sensor->GetTransform().LossyScale());
            }
        }
    }
    const bool inverted = plate != nullptr && plate->invers;
    ModelRenderer& model = LookParts::ModelOf(GetSceneObject());
    const Vector3 across(footprint.x, 1.0f, footprint.z);
    LookParts::Add(model, ArtMeshes::PlateBase(), Color::white(), Vector3::zero(), across);
    padY = 0.08f;
    pad = LookParts::Add(model, ArtMeshes::PlatePad(), inverted ? ArtPalette::plateInverted : ArtPalette::plate,
                         Vector3(0.0f, padY, 0.0f), across);
    mark = LookParts::AddUnlit(model, inverted ? ArtMeshes::PlateRing() : ArtMeshes::PlateDot(),
                               inverted ? ArtPalette::plateMarkInverted : ArtPalette::plateMark,
                               Vector3(0.0f, padY + 0.041f, 0.0f), across);
}

void PlateLook::LateUpdate() {
    const PressurePlate* plate = GetSceneObject().GetComponent<PressurePlate>();
    ModelRenderer* model = GetSceneObject().GetComponent<ModelRenderer>();
    if (plate == nullptr || model == nullptr) {
        return;
    }
    const float step = Host()->DeltaTime() / sinkTime;
    down = plate->Pressed() ? Mathf::Min(down + step, 1.0f) : Mathf::Max(down - step, 0.0f);
    const float y = padY - sink * down;
    (*model)[pad].position.y = y;
    (*model)[mark].position.y = y + 0.041f;
}

} // namespace powder
