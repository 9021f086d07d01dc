/*
 * Binds the powder classes to the name strings under which the component registry knows them.
 */
#include "powder/PowderTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "powder/Powder.h"
#include "powder/PowderController.h"
#include "powder/PowderSpaceSettings.h"
#include "powder/PowderSpawnerCircle.h"
#include "powder/PowderSpawnerSquare.h"

namespace powder {

void RegisterPowderTypes() {
    ComponentRegistry::Register<Powder>("Powder");
    ComponentRegistry::Register<PowderController>("PowderController");
    ComponentRegistry::Register<PowderSpaceSettings>("PowderSpaceSettings");
    // The abstract `PowderSpawner` has no entry of its own; its concrete circle and square forms
    // are registered instead.
    ComponentRegistry::Register<PowderSpawnerCircle>("PowderSpawnerCircle");
    ComponentRegistry::Register<PowderSpawnerSquare>("PowderSpawnerSquare");
}

} // namespace powder
