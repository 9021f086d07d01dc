#include "editor/EditorPalette.h"

#include "engine/scene/ComponentRegistry.h"

namespace powder {

void RegisterEditorTypes() {
    ComponentRegistry::Register<EditorPalette>("EditorPalette");
}

} // namespace powder
