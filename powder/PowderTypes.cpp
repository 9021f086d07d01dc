#include "powder/PowderTypes.h"

#include "engine/ComponentRegistry.h"
#include "powder/PowderSpawnerCircle.h"
#include "powder/PowderSpawnerSquare.h"

namespace powder {

void RegisterPowderTypes() {
    ComponentRegistry::Register<PowderSpawnerCircle>("PowderSpawnerCircle");
    ComponentRegistry::Register<PowderSpawnerSquare>("PowderSpawnerSquare");
}

} // namespace powder
