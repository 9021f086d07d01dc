/*
 * Registers the mechanism types and then builds one component per table row from nothing but its
 * name. Each row pairs a name with a check for the class that name must give, so a name tied to
 * the wrong class fails here. Every component gets an object of its own in one shared engine.
 */
#include "mechanisms/MechanismsTypes.h"

#include "engine/runtime/Engine.h"
#include "mechanisms/CollisionEvent.h"
#include "mechanisms/Connector.h"
#include "mechanisms/DetonatingPoint.h"
#include "mechanisms/Detonator.h"
#include "mechanisms/DitonateTrigger.h"
#include "mechanisms/MovingObject.h"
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

#include <gtest/gtest.h>

namespace powder {
namespace {

// As a plain function template, each use has an address that fits the table's function pointer. It
// also accepts a class derived from T, which is why the type name is compared as well.
template <class T>
bool Is(Component* c) {
    return dynamic_cast<T*>(c) != nullptr;
}

TEST(MechanismsTypes, EveryMechanismIsMadeByItsDataFileName) {
    RegisterMechanismsTypes();
    // Repeating the registration must do no harm, because the test helpers run it again each time
    // they load a template or scene.
    RegisterMechanismsTypes();
    struct Case {
        const char* name;
        bool (*is)(Component*);
    };
    const Case cases[] = {
        {"CollisionEvent", &Is<CollisionEvent>},
        {"DitonateTrigger", &Is<DitonateTrigger>},
        {"DetonatingPoint", &Is<DetonatingPoint>},
        {"Detonator", &Is<Detonator>},
        {"Rocket", &Is<Rocket>},
        {"RocketJumper", &Is<RocketJumper>},
        {"Stick", &Is<Stick>},
        {"Connector", &Is<Connector>},
        {"Rope", &Is<Rope>},
        {"TransformMovementIntermediary", &Is<TransformMovementIntermediary>},
        {"RigidbodyMovementIntermediary", &Is<RigidbodyMovementIntermediary>},
        {"TransformRotationIntermediary", &Is<TransformRotationIntermediary>},
        {"RigidbodyRotationIntermediary", &Is<RigidbodyRotationIntermediary>},
        {"TransformReference", &Is<TransformReference>},
        {"MovingObject", &Is<MovingObject>},
        {"RotatingObject", &Is<RotatingObject>},
        {"RotateObject", &Is<RotateObject>},
    };
    Engine engine;
    for (const Case& c : cases) {
        SceneObject& o = engine.Templates().CreateObject(c.name);
        Component* made = o.AddComponent(c.name);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_TRUE(c.is(made)) << c.name;
        EXPECT_EQ(made->TypeName(), c.name);
    }
}

} // namespace
} // namespace powder
