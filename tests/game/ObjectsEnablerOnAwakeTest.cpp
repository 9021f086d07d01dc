/*
 * Checks that creating an ObjectsEnablerOnAwake activates its listed objects in list order; each
 * Witness adds its object's name to a shared list when it awakes, which the test clears first.
 */
#include "game/ObjectsEnablerOnAwake.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

std::vector<std::string> awakened;

class Witness : public Behaviour {
public:
    void Awake() override { awakened.push_back(GetSceneObject().Name()); }
};

TEST(ObjectsEnablerOnAwake, ActivatesItsObjectsInListOrderWhenCreated) {
    awakened.clear();
    Engine engine;
    std::vector<Ref<SceneObject>> objects;
    for (const char* name : {"b", "a", "c"}) {
        SceneObject& object = engine.GetScene().CreateObject(name);
        object.SetActive(false);
        object.AddComponent<Witness>();
        objects.emplace_back(&object);
    }
    SceneObject& gone = engine.GetScene().CreateObject("gone");
    gone.SetActive(false);
    // Sits between "b" and "a", so the objects after the destroyed entry show that the loop
    // carries on past it.
    objects.insert(objects.begin() + 1, Ref<SceneObject>(&gone));
    engine.DestroyImmediate(gone);
    EXPECT_TRUE(awakened.empty());

    SceneObject& holder = engine.GetScene().CreateObject("holder");
    // Inactive while the component is added, so that its Awake waits until the list is filled in.
    holder.SetActive(false);
    holder.AddComponent<ObjectsEnablerOnAwake>()->objectsToEnableOnAwake = objects;
    EXPECT_TRUE(awakened.empty()) << "nothing before its own creation";
    holder.SetActive(true);

    EXPECT_EQ(awakened, (std::vector<std::string>{"b", "a", "c"})) << "a destroyed entry is skipped";
    for (const Ref<SceneObject>& object : objects) {
        if (object) {
            EXPECT_TRUE(object->ActiveSelf());
        }
    }
}

} // namespace
} // namespace powder
