#include "engine/EngineTypes.h"

#include "engine/BoxCollider.h"
#include "engine/Collider2D.h"
#include "engine/ComponentRegistry.h"
#include "engine/PhysicsSettings.h"
#include "engine/Rigidbody.h"
#include "engine/SphereCollider.h"

namespace powder {

void RegisterEngineTypes() {
    // One line per engine component type, by the name data files use.
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<Collider2D>("Collider2D");
    ComponentRegistry::Register<PhysicsSettings>("PhysicsSettings");
}

} // namespace powder
