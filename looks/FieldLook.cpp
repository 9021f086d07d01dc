#include "looks/FieldLook.h"

#include "engine/render/RenderSettings.h"
#include "looks/ArtMeshes.h"
#include "looks/ArtPalette.h"
#include "looks/LookParts.h"
#include "powder/PowderController.h"

namespace powder {

void FieldLook::Awake() {
    const PowderController* field = GetSceneObject().GetComponent<PowderController>();
    if (field == nullptr) {
        return;
    }
    const Vector2 min = field->FieldMin();
    const Vector2 size = field->PowderChunksSize();
    const float c = curbWidth;
    RenderSettings::playArea = Rect(min.x - c, min.y - c, size.x + 2.0f * c, size.y + 2.0f * c);
    RenderSettings::frameTexture = std::string("@frame");
    RenderSettings::frameColor = ArtPalette::frame;
    RenderSettings::shadows = true;
    RenderSettings::shadowPlaneY = 0.01f;
    RenderSettings::shadowLength = 2.2f;

    ModelRenderer& model = LookParts::ModelOf(GetSceneObject());
    const Vector3 origin = GetTransform().Position();
    const Vector3 centre(min.x + size.x * 0.5f - origin.x, -origin.y, min.y + size.y * 0.5f - origin.z);
    // The ground reaches under the frame, so no edge of it ever shows.
    const Vector3 ground(size.x + 8.0f, 0.2f, size.y + 8.0f);
    const std::size_t sand =
        LookParts::Add(model, ArtMeshes::Block(), ArtPalette::sand, centre + Vector3(0.0f, -0.1f, 0.0f), ground,
                       "@sand", Vector2(ground.x / 2.5f, ground.z / 2.5f));
    model[sand].castsShadow = false;
    const float h = 0.07f;
    const struct {
        Vector3 at;
        Vector3 extent;
    } sides[] = {
        {{0.0f, h * 0.5f, size.y * 0.5f + c * 0.5f}, {size.x + 2.0f * c, h, c}},
        {{0.0f, h * 0.5f, -size.y * 0.5f - c * 0.5f}, {size.x + 2.0f * c, h, c}},
        {{size.x * 0.5f + c * 0.5f, h * 0.5f, 0.0f}, {c, h, size.y}},
        {{-size.x * 0.5f - c * 0.5f, h * 0.5f, 0.0f}, {c, h, size.y}},
    };
    for (const auto& side : sides) {
        const std::size_t curb = LookParts::Add(model, ArtMeshes::Block(), ArtPalette::curbTop, centre + side.at,
                                                side.extent, "@wood", Vector2(side.extent.x, side.extent.z));
        model[curb].castsShadow = false;
    }
}

} // namespace powder
