#include "mechanisms/MechanismsTypes.h"

#include "engine/ComponentRegistry.h"
#include "mechanisms/CollisionEvent.h"

namespace powder {

void RegisterMechanismsTypes() {
    ComponentRegistry::Register<CollisionEvent>("CollisionEvent");
}

} // namespace powder
