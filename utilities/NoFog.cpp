/*
 * Clears the global fog flag before a render and afterwards restores the value Start read.
 */
#include "utilities/NoFog.h"

#include "engine/render/RenderSettings.h"

namespace powder {

void NoFog::Start() {
    isFogEnabled = RenderSettings::fog;
}

void NoFog::OnPreRender() {
    RenderSettings::fog = false;
}

void NoFog::OnPostRender() {
    RenderSettings::fog = isFogEnabled;
}

} // namespace powder
