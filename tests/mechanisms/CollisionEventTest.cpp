#include "mechanisms/CollisionEvent.h"

#include "engine/physics/Physics2D.h"
#include "engine/scene/ComponentRegistry.h"
#include "mechanisms/MechanismsTypes.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace powder {
namespace {

using testing::MakeBox;
using testing::MakeSphere;
using testing::Steps;

/// A relay on its own object, and two colliders that can touch it.
class CollisionEventTest : public ::testing::Test {
protected:
    CollisionEventTest()
        : relay(*engine.GetScene().CreateObject("Sensor").AddComponent<CollisionEvent>()),
          first(*MakeBox(engine, "First", Vector3(10, 0, 0), Vector3::one()).GetComponent<Collider>()),
          second(*MakeBox(engine, "Second", Vector3(20, 0, 0), Vector3::one()).GetComponent<Collider>()) {}

    /// A contact record naming `other`.
    static Collision ContactWith(Collider& other) {
        Collision contact;
        contact.collider = &other;
        contact.sceneObject = &other.GetSceneObject();
        contact.transform = &other.GetTransform();
        return contact;
    }

    Engine engine;
    CollisionEvent& relay;
    Collider& first;
    Collider& second;
};

TEST_F(CollisionEventTest, UpdatesTheListFirstAndRaisesTheEventAfter) {
    struct Case {
        const char* name;
        std::function<void(CollisionEvent&, Collider&)> call;
        std::function<void(CollisionEvent&, std::function<void()>)> subscribe;
        int countBefore;
        int countAfter;
    };
    auto collision = [](Event<const Collision&>& event) {
        return [&event](std::function<void()> probe) { event.AddForever([probe](const Collision&) { probe(); }); };
    };
    auto trigger = [](Event<Collider&>& event) {
        return [&event](std::function<void()> probe) { event.AddForever([probe](Collider&) { probe(); }); };
    };
    const Case cases[] = {
        {"CollisionEnter", [](CollisionEvent& r, Collider& c) { r.OnCollisionEnter(ContactWith(c)); },
         [&](CollisionEvent& r, std::function<void()> p) { collision(r.CollisionEnter)(p); }, 0, 1},
        {"CollisionStay", [](CollisionEvent& r, Collider& c) { r.OnCollisionStay(ContactWith(c)); },
         [&](CollisionEvent& r, std::function<void()> p) { collision(r.CollisionStay)(p); }, 1, 1},
        {"CollisionExit", [](CollisionEvent& r, Collider& c) { r.OnCollisionExit(ContactWith(c)); },
         [&](CollisionEvent& r, std::function<void()> p) { collision(r.CollisionExit)(p); }, 1, 0},
        {"TriggerEnter", [](CollisionEvent& r, Collider& c) { r.OnTriggerEnter(c); },
         [&](CollisionEvent& r, std::function<void()> p) { trigger(r.TriggerEnter)(p); }, 0, 1},
        {"TriggerStay", [](CollisionEvent& r, Collider& c) { r.OnTriggerStay(c); },
         [&](CollisionEvent& r, std::function<void()> p) { trigger(r.TriggerStay)(p); }, 1, 1},
        {"TriggerExit", [](CollisionEvent& r, Collider& c) { r.OnTriggerExit(c); },
         [&](CollisionEvent& r, std::function<void()> p) { trigger(r.TriggerExit)(p); }, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollisionEvent& fresh = *engine.GetScene().CreateObject(c.name).AddComponent<CollisionEvent>();
        if (c.countBefore == 1) {
            fresh.touchColliders.emplace_back(&first);
        }
        int seenInHandler = -1;
        int raised = 0;
        c.subscribe(fresh, [&] {
            seenInHandler = static_cast<int>(fresh.touchColliders.size());
            ++raised;
        });
        c.call(fresh, first);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(seenInHandler, c.countAfter);
        EXPECT_EQ(fresh.TouchCount(), c.countAfter);
    }
}

TEST_F(CollisionEventTest, PlanarCallbacksAreRelayedButNotCounted) {
    SceneObject& flat = engine.GetScene().CreateObject("Flat");
    auto* flatCollider = flat.AddComponent<Collider2D>();
    int contacts = 0;
    int triggers = 0;
    Collider2D* seen = nullptr;
    relay.CollisionEnter2D.AddForever([&](const Collision2D& c) {
        ++contacts;
        seen = c.collider;
    });
    relay.TriggerEnter2D.AddForever([&](Collider2D& other) {
        ++triggers;
        seen = &other;
    });
    Collision2D contact;
    contact.collider = flatCollider;
    contact.sceneObject = &flat;
    // Delivered as the engine delivers them, to the relay's object.
    Physics2D::SendCollisionEnter2D(relay.GetSceneObject(), contact);
    Physics2D::SendTriggerEnter2D(relay.GetSceneObject(), *flatCollider);
    EXPECT_EQ(contacts, 1);
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(seen, flatCollider);
    EXPECT_EQ(relay.TouchCount(), 0);
    relay.SetEnabled(false);
    Physics2D::SendTriggerEnter2D(relay.GetSceneObject(), *flatCollider);
    EXPECT_EQ(triggers, 1);
}

TEST_F(CollisionEventTest, ColliderTouchingAndInsideIsCountedTwiceUntilBothExits) {
    relay.OnCollisionEnter(ContactWith(first));
    relay.OnTriggerEnter(first);
    relay.OnTriggerEnter(second);
    EXPECT_EQ(relay.TouchCount(), 3);
    relay.OnTriggerExit(first);
    EXPECT_EQ(relay.TouchCount(), 2);
    EXPECT_EQ(relay.touchColliders[0], Ref<Collider>(&first));
    relay.OnCollisionExit(ContactWith(first));
    EXPECT_EQ(relay.TouchCount(), 1);
    EXPECT_EQ(relay.touchColliders[0], Ref<Collider>(&second));
}

TEST_F(CollisionEventTest, RemovingWhatIsNotListedChangesNothingButStillRaises) {
    relay.OnTriggerEnter(first);
    int exits = 0;
    relay.TriggerExit.AddForever([&](Collider&) { ++exits; });
    relay.CollisionExit.AddForever([&](const Collision&) { ++exits; });
    relay.OnTriggerExit(second);
    relay.OnCollisionExit(ContactWith(second));
    EXPECT_EQ(exits, 2);
    ASSERT_EQ(relay.TouchCount(), 1);
    EXPECT_EQ(relay.touchColliders[0], Ref<Collider>(&first));
}

TEST_F(CollisionEventTest, WithoutSubscribersTheListIsStillKept) {
    relay.OnCollisionEnter(ContactWith(first));
    relay.OnTriggerEnter(second);
    relay.OnCollisionStay(ContactWith(first));
    relay.OnTriggerStay(second);
    EXPECT_EQ(relay.TouchCount(), 2);
}

TEST_F(CollisionEventTest, TouchCountDropsDestroyedColliders) {
    relay.OnTriggerEnter(first);
    relay.OnTriggerEnter(second);
    engine.DestroyImmediate(first.GetSceneObject());
    EXPECT_EQ(relay.touchColliders.size(), 2u);
    EXPECT_EQ(relay.TouchCount(), 1);
    ASSERT_EQ(relay.touchColliders.size(), 1u);
    EXPECT_EQ(relay.touchColliders[0], Ref<Collider>(&second));
}

TEST(CollisionEvent, CountsGrainsRestingOnItsColliderAndForgetsDestroyedOnes) {
    Engine engine;
    SceneObject& plate = MakeBox(engine, "Plate", Vector3(0, 0, 0), Vector3(4, 1, 4));
    auto* relay = plate.AddComponent<CollisionEvent>();
    std::vector<std::string> heard;
    relay->CollisionEnter.AddForever(
        [&](const Collision& c) { heard.push_back("enter " + c.GetSceneObject().Name()); });
    relay->CollisionExit.AddForever([&](const Collision& c) { heard.push_back("exit " + c.GetSceneObject().Name()); });
    SceneObject& a = MakeSphere(engine, "A", Vector3(-1, 1.5f, 0), 0.25f);
    SceneObject& b = MakeSphere(engine, "B", Vector3(1, 1.5f, 0), 0.25f);
    Steps(engine, 60);
    EXPECT_EQ(relay->TouchCount(), 2);
    EXPECT_EQ(heard.size(), 2u);

    // Destroyed while resting: no exit, and the count lets it go.
    engine.Destroy(a);
    Steps(engine, 5);
    EXPECT_EQ(relay->TouchCount(), 1);
    // Lifted off: an exit, and the list is empty.
    b.GetComponent<Rigidbody>()->SetPosition(Vector3(1, 5, 0));
    Steps(engine, 2);
    EXPECT_EQ(relay->TouchCount(), 0);
    EXPECT_TRUE(relay->touchColliders.empty());
    EXPECT_EQ(heard.back(), "exit B");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "exit A"), 0);
}

TEST(CollisionEvent, CountsWhatIsInsideItsTriggerVolume) {
    Engine engine;
    MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
    SceneObject& zone = MakeBox(engine, "Zone", Vector3(0, 1, 0), Vector3(2, 1, 2), true);
    auto* relay = zone.AddComponent<CollisionEvent>();
    int stays = 0;
    relay->TriggerStay.AddForever([&](Collider&) { ++stays; });
    MakeSphere(engine, "Grain", Vector3(0, 3, 0), 0.2f);
    Steps(engine, 60);
    EXPECT_EQ(relay->TouchCount(), 1);
    EXPECT_GT(stays, 10);
}

TEST(CollisionEvent, IsRegisteredForDataFiles) {
    Engine engine;
    RegisterMechanismsTypes();
    SceneObject& object = engine.GetScene().CreateObject("Sensor");
    Component* made = object.AddComponent("CollisionEvent");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<CollisionEvent*>(made), nullptr);
    EXPECT_EQ(made->TypeName(), "CollisionEvent");
}

} // namespace
} // namespace powder
