#include "powder/PowderTypes.h"

#include "engine/ComponentRegistry.h"
#include "powder/Powder.h"
#include "powder/PowderController.h"
#include "powder/PowderMover.h"
#include "powder/PowderSpaceSettings.h"
#include "powder/PowderSpawnerCircle.h"
#include "powder/PowderSpawnerSquare.h"

namespace powder {

void RegisterPowderTypes() {
    ComponentRegistry::Register<Powder>("Powder");
    ComponentRegistry::Register<PowderController>("PowderController");
    ComponentRegistry::Register<PowderMover>("PowderMover");
    ComponentRegistry::Register<PowderSpaceSettings>("PowderSpaceSettings");
    ComponentRegistry::Register<PowderSpawnerCircle>("PowderSpawnerCircle");
    ComponentRegistry::Register<PowderSpawnerSquare>("PowderSpawnerSquare");
}

} // namespace powder
