#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace powder {
namespace {

class Interface {
public:
    virtual ~Interface() = default;
};
class Base : public Behaviour {};
class Common : public Base {};
class Rare : public Base, public Interface {};
class RareNote final : public Component, public Interface {};
class Absent : public Behaviour {};

/// The look-ups as a walk with a cast at every component: what the index must give.
template <class T>
void WalkInto(const SceneObject& object, bool includeInactive, std::vector<T*>& out) {
    if (!includeInactive && !object.ActiveInHierarchy()) {
        return;
    }
    for (const auto& c : object.Components()) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
        }
    }
    for (Transform* child : object.GetTransform().Children()) {
        WalkInto(child->GetSceneObject(), includeInactive, out);
    }
}

template <class T>
bool Live(T* found) {
    auto* c = dynamic_cast<Component*>(found);
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        return b->IsActiveAndEnabled() && !b->IsDestroying();
    }
    return c->GetSceneObject().ActiveInHierarchy() && !c->IsDestroying();
}

template <class T>
std::vector<T*> WalkScene(Scene& scene, bool includeInactive) {
    std::vector<T*> out;
    for (Transform* root : scene.Roots()) {
        WalkInto(root->GetSceneObject(), includeInactive, out);
    }
    if (!includeInactive) {
        std::erase_if(out, [](T* c) { return !Live(c); });
    }
    return out;
}

/// A scene of a few hundred objects in random trees: most carry a `Common`, a few a `Rare` or a `RareNote`,
/// some inactive, some behaviours disabled, some destroyed at the frame's end.
class ComponentIndexTest : public ::testing::Test {
protected:
    void Build(unsigned seed) {
        std::mt19937 random(seed);
        const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
        for (int i = 0; i < 400; ++i) {
            SceneObject& o = engine.GetScene().CreateObject("o" + std::to_string(i));
            if (!objects.empty() && chance(85)) {
                SceneObject* parent = objects[random() % objects.size()];
                o.GetTransform().SetParent(&parent->GetTransform(), false);
            }
            if (chance(90)) {
                o.AddComponent<Common>()->SetEnabled(!chance(10));
            }
            if (chance(4)) {
                o.AddComponent<Rare>()->SetEnabled(!chance(30));
            }
            if (chance(3)) {
                o.AddComponent<RareNote>();
            }
            if (chance(2)) {
                // A second on one object: the components of an object keep the order they were added in.
                o.AddComponent<Rare>();
            }
            objects.push_back(&o);
            handles.emplace_back(&o);
        }
        for (SceneObject* o : objects) {
            if (chance(8)) {
                o->SetActive(false);
            }
        }
        // Moves among siblings and to other parents, so that the order is not the order of making.
        for (int i = 0; i < 60; ++i) {
            SceneObject* o = objects[random() % objects.size()];
            if (chance(50)) {
                o->GetTransform().SetSiblingIndex(static_cast<int>(random() % 5));
            } else {
                o->GetTransform().SetParent(&objects[random() % objects.size()]->GetTransform(), false);
            }
        }
    }

    template <class T>
    void ExpectSameAsWalk(const char* type) {
        Scene& scene = engine.GetScene();
        for (const bool inactive : {false, true}) {
            EXPECT_EQ(scene.FindObjectsOfType<T>(inactive), WalkScene<T>(scene, inactive)) << type << " " << inactive;
            const std::vector<T*> all = WalkScene<T>(scene, inactive);
            EXPECT_EQ(scene.FindObjectOfType<T>(inactive), all.empty() ? nullptr : all.front()) << type;
            for (SceneObject* o : objects) {
                std::vector<T*> walked;
                WalkInto(*o, inactive, walked);
                ASSERT_EQ(o->GetComponentsInChildren<T>(inactive), walked) << type << " under " << o->Name();
                EXPECT_EQ(o->GetComponentInChildren<T>(inactive), walked.empty() ? nullptr : walked.front())
                    << type << " under " << o->Name();
            }
        }
    }

    void ExpectAllSameAsWalk() {
        ExpectSameAsWalk<Common>("Common");
        ExpectSameAsWalk<Rare>("Rare");
        ExpectSameAsWalk<RareNote>("RareNote");
        ExpectSameAsWalk<Base>("Base");
        ExpectSameAsWalk<Behaviour>("Behaviour");
        ExpectSameAsWalk<Interface>("Interface");
        ExpectSameAsWalk<Absent>("Absent");
    }

    /// Drops the objects that are gone, by their handles: a pointer to one would dangle.
    void Forget() {
        std::vector<SceneObject*> live;
        std::vector<Ref<SceneObject>> liveHandles;
        for (const Ref<SceneObject>& handle : handles) {
            if (SceneObject* o = handle.Get()) {
                live.push_back(o);
                liveHandles.push_back(handle);
            }
        }
        objects = std::move(live);
        handles = std::move(liveHandles);
    }

    Engine engine;
    std::vector<SceneObject*> objects;
    std::vector<Ref<SceneObject>> handles;
};

TEST_F(ComponentIndexTest, LookUpsByTypeGiveWhatAWalkGivesInItsOrder) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        Build(seed);
        ExpectAllSameAsWalk();
        // Destroyed at the frame's end: still found until then, as a walk finds them, then gone.
        for (std::size_t i = 0; i < objects.size(); i += 37) {
            engine.Destroy(*objects[i]);
        }
        for (std::size_t i = 5; i < objects.size(); i += 53) {
            if (Rare* rare = objects[i]->GetComponent<Rare>()) {
                engine.Destroy(*rare);
            }
        }
        ExpectAllSameAsWalk();
        engine.RunFrame(0.02f);
        Forget();
        ExpectAllSameAsWalk();
        engine.DestroyImmediate(objects.front()->GetTransform().Root().GetSceneObject());
        Forget();
        ExpectAllSameAsWalk();
        engine.UnloadScene();
        objects.clear();
        handles.clear();
        EXPECT_TRUE(engine.FindObjectsOfType<Common>(true).empty());
    }
}

TEST_F(ComponentIndexTest, ASubtreeKnowsHowManyObjectsItHolds) {
    SceneObject& root = engine.GetScene().CreateObject("root");
    SceneObject& a = engine.GetScene().CreateObject("a");
    SceneObject& b = engine.GetScene().CreateObject("b");
    b.GetTransform().SetParent(&a.GetTransform());
    a.GetTransform().SetParent(&root.GetTransform());
    EXPECT_EQ(root.GetTransform().SubtreeSize(), 3u);
    b.GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(root.GetTransform().SubtreeSize(), 3u) << "a move among siblings keeps the count";
    b.GetTransform().SetParent(&root.GetTransform());
    EXPECT_EQ(a.GetTransform().SubtreeSize(), 1u);
    EXPECT_EQ(root.GetTransform().SubtreeSize(), 3u);
    engine.DestroyImmediate(a);
    EXPECT_EQ(root.GetTransform().SubtreeSize(), 2u);
    const SceneObject& copy = engine.Instantiate(root);
    EXPECT_EQ(copy.GetTransform().SubtreeSize(), 2u);
}

} // namespace
} // namespace powder
