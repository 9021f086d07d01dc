#include "engine/render/Light.h"

#include "engine/render/Drawables.h"

namespace powder {

void Light::OnEnable() {
    Drawables::Enlist(*this, &Drawables::lights, true);
}

void Light::OnDisable() {
    Drawables::Enlist(*this, &Drawables::lights, false);
}

} // namespace powder
