#include "engine/render/MeshRenderer.h"

#include "engine/render/Drawables.h"
#include "engine/scene/Scene.h"

namespace powder {

void MeshRenderer::OnEnable() {
    if (Drawables* drawables = Drawables::Of(GetSceneObject().GetScene())) {
        drawables->Enable(*this);
    }
}

void MeshRenderer::OnDisable() {
    if (Drawables* drawables = Drawables::Of(GetSceneObject().GetScene())) {
        drawables->Disable(*this);
    }
}

void MeshRenderer::Touch() {
    if (listed == Listed::AsGrain && grains != nullptr) {
        grains->Touch(*this);
    }
}

} // namespace powder
