#include "mechanisms/MechanismsTypes.h"

#include "engine/ComponentRegistry.h"
#include "mechanisms/CollisionEvent.h"
#include "mechanisms/DetonatingPoint.h"
#include "mechanisms/Detonator.h"
#include "mechanisms/DitonateTrigger.h"
// Doors, keys, pressure plates and water.
#include "mechanisms/Door.h"
#include "mechanisms/Key.h"
#include "mechanisms/PressurePlate.h"
#include "mechanisms/Water.h"

namespace powder {

void RegisterMechanismsTypes() {
    ComponentRegistry::Register<CollisionEvent>("CollisionEvent");
    ComponentRegistry::Register<DitonateTrigger>("DitonateTrigger");
    ComponentRegistry::Register<DetonatingPoint>("DetonatingPoint");
    ComponentRegistry::Register<Detonator>("Detonator");
    // Doors, keys, pressure plates and water.
    ComponentRegistry::Register<Door>("Door");
    ComponentRegistry::Register<Key>("Key");
    ComponentRegistry::Register<PressurePlate>("PressurePlate");
    ComponentRegistry::Register<Water>("Water");
}

} // namespace powder
