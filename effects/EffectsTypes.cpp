#include "effects/EffectsTypes.h"

#include "effects/ParticleEffectsController.h"
#include "engine/scene/ComponentRegistry.h"

namespace powder {

void RegisterEffectsTypes() {
    ComponentRegistry::Register<ParticleEffectsController>("ParticleEffectsController");
    ComponentRegistry::Register<ParticleEffectsControllerData>("ParticleEffectsControllerData");
}

} // namespace powder
