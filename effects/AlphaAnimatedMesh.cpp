/*
 * Reads and writes the colour through the renderer's material, and after each write hands the
 * alpha to SwitchComponent.
 */
#include "effects/AlphaAnimatedMesh.h"

namespace powder {

namespace {
// Looks the id up on the first call and keeps it for later ones.
int ColorProperty() {
    static const int id = Material::PropertyToID("_Color");
    return id;
}
} // namespace

Color AlphaAnimatedMesh::GetColor() {
    MeshRenderer* target = Target();
    return target != nullptr ? target->material().GetColor(ColorProperty()) : Color::clear();
}

void AlphaAnimatedMesh::SetColor(const Color& value) {
    if (MeshRenderer* target = Target()) {
        target->material().SetColor(ColorProperty(), value);
        SwitchComponent(*target, value.a);
    }
}

} // namespace powder
