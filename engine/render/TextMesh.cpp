#include "engine/render/TextMesh.h"

#include "engine/render/Drawables.h"

namespace powder {

void TextMesh::OnEnable() {
    Drawables::Enlist(*this, &Drawables::texts, true);
}

void TextMesh::OnDisable() {
    Drawables::Enlist(*this, &Drawables::texts, false);
}

} // namespace powder
