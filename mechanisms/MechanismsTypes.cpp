#include "mechanisms/MechanismsTypes.h"

#include "engine/ComponentRegistry.h"
#include "mechanisms/CollisionEvent.h"
#include "mechanisms/DetonatingPoint.h"
#include "mechanisms/Detonator.h"
#include "mechanisms/DitonateTrigger.h"

namespace powder {

void RegisterMechanismsTypes() {
    ComponentRegistry::Register<CollisionEvent>("CollisionEvent");
    ComponentRegistry::Register<DitonateTrigger>("DitonateTrigger");
    ComponentRegistry::Register<DetonatingPoint>("DetonatingPoint");
    ComponentRegistry::Register<Detonator>("Detonator");
}

} // namespace powder
