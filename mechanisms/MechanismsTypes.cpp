/*
 * Enters the concrete mechanism classes in the component registry, each under a string equal to
 * its class name. Abstract bases such as JumpPoint, DetonatorArea and MovementIntermediary have no
 * entry, since no object of them can be created on its own. MovementPass has none either, being a
 * static helper and not a component.
 */
#include "mechanisms/MechanismsTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "mechanisms/CollisionEvent.h"
#include "mechanisms/Connector.h"
#include "mechanisms/DetonatingPoint.h"
#include "mechanisms/Detonator.h"
#include "mechanisms/DitonateTrigger.h"
#include "mechanisms/Door.h"
#include "mechanisms/Key.h"
#include "mechanisms/MovingObject.h"
#include "mechanisms/PowderMover.h"
#include "mechanisms/PressurePlate.h"
#include "mechanisms/RigidbodyMovementIntermediary.h"
#include "mechanisms/RigidbodyRotationIntermediary.h"
#include "mechanisms/Rocket.h"
#include "mechanisms/RocketJumper.h"
#include "mechanisms/Rope.h"
#include "mechanisms/RotateObject.h"
#include "mechanisms/RotatingObject.h"
#include "mechanisms/Stick.h"
#include "mechanisms/TransformMovementIntermediary.h"
#include "mechanisms/TransformReference.h"
#include "mechanisms/TransformRotationIntermediary.h"
#include "mechanisms/Water.h"

namespace powder {

// Data files know a type by its string, so renaming a class must leave the string as it is, or
// files written with the old name no longer match. A new mechanism needs its header included above
// as well as a line here.
void RegisterMechanismsTypes() {
    ComponentRegistry::Register<CollisionEvent>("CollisionEvent");

    // Triggers, detonation areas and the ignition point.
    ComponentRegistry::Register<DitonateTrigger>("DitonateTrigger");
    ComponentRegistry::Register<DetonatingPoint>("DetonatingPoint");
    ComponentRegistry::Register<Detonator>("Detonator");

    // Rockets.
    ComponentRegistry::Register<Rocket>("Rocket");
    ComponentRegistry::Register<RocketJumper>("RocketJumper");

    // Rope jumpers.
    ComponentRegistry::Register<Stick>("Stick");
    ComponentRegistry::Register<Connector>("Connector");
    ComponentRegistry::Register<Rope>("Rope");

    // Moving and rotating objects.
    ComponentRegistry::Register<TransformMovementIntermediary>("TransformMovementIntermediary");
    ComponentRegistry::Register<TransformRotationIntermediary>("TransformRotationIntermediary");
    ComponentRegistry::Register<RigidbodyMovementIntermediary>("RigidbodyMovementIntermediary");
    ComponentRegistry::Register<RigidbodyRotationIntermediary>("RigidbodyRotationIntermediary");
    ComponentRegistry::Register<TransformReference>("TransformReference");
    ComponentRegistry::Register<MovingObject>("MovingObject");
    ComponentRegistry::Register<RotatingObject>("RotatingObject");
    // RotatingObject and RotateObject are separate classes; swapping their strings would still
    // compile, yet give each name the other's component.
    ComponentRegistry::Register<RotateObject>("RotateObject");
    // Carried powder, doors, keys, pressure plates and water.
    ComponentRegistry::Register<PowderMover>("PowderMover");
    ComponentRegistry::Register<Door>("Door");
    ComponentRegistry::Register<Key>("Key");
    ComponentRegistry::Register<PressurePlate>("PressurePlate");
    ComponentRegistry::Register<Water>("Water");
}

} // namespace powder
