#include "engine/render/ScreenIcon.h"

#include "engine/render/Drawables.h"

namespace powder {

void ScreenIcon::OnEnable() {
    Drawables::Enlist(*this, &Drawables::icons, true);
}

void ScreenIcon::OnDisable() {
    Drawables::Enlist(*this, &Drawables::icons, false);
}

} // namespace powder
