#include "engine/render/SpriteRenderer.h"

#include "engine/render/Drawables.h"

namespace powder {

void SpriteRenderer::OnEnable() {
    Drawables::Enlist(*this, &Drawables::sprites, true);
}

void SpriteRenderer::OnDisable() {
    Drawables::Enlist(*this, &Drawables::sprites, false);
}

} // namespace powder
