#include "mechanisms/MechanismsTypes.h"

#include "engine/ComponentRegistry.h"
#include "mechanisms/Connector.h"
#include "mechanisms/DetonatingPoint.h"
#include "mechanisms/Detonator.h"
#include "mechanisms/DitonateTrigger.h"
#include "mechanisms/Rope.h"
#include "mechanisms/Stick.h"

namespace powder {

void RegisterMechanismsTypes() {
    // Triggers, detonation areas and the ignition point.
    ComponentRegistry::Register<DitonateTrigger>("DitonateTrigger");
    ComponentRegistry::Register<DetonatingPoint>("DetonatingPoint");
    ComponentRegistry::Register<Detonator>("Detonator");

    // Rope jumpers.
    ComponentRegistry::Register<Stick>("Stick");
    ComponentRegistry::Register<Connector>("Connector");
    ComponentRegistry::Register<Rope>("Rope");
}

} // namespace powder
