#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

// A nested record with its own Fields, so that visiting the waypoints list also reaches the
// Transform reference inside each element.
struct Waypoint {
    Vector3 offset;
    Ref<Transform> target;
    void Fields(FieldVisitor& v) {
        v("offset", offset);
        v("target", target);
    }
};

class Linker : public Behaviour {
public:
    enum class Mode { Once, Loop };
    friend constexpr EnumValues ValuesOf(Mode) { return {0, 1}; }
    float speed = 1;
    std::string label;
    Mode mode = Mode::Once;
    Ref<SceneObject> inside;
    Ref<SceneObject> outside;
    Ref<Linker> sibling;
    std::vector<Waypoint> waypoints;
    std::vector<std::string> awakeSaw;
    int notAField = 0;

    // What is listed here is what a copy receives. A member added to the class without a line here
    // keeps its initial value in the copy, as notAField shows.
    void Fields(FieldVisitor& v) override {
        v("speed", speed);
        v("label", label);
        v("mode", mode);
        v("inside", inside);
        v("outside", outside);
        v("sibling", sibling);
        v("waypoints", waypoints);
    }
    void Awake() override {
        // Creation hooks see the whole copy, references already pointing into it.
        awakeSaw.push_back(inside ? inside->Name() : "none");
        awakeSaw.push_back(sibling ? "sibling" : "no sibling");
    }
};

TEST(Instantiate, CopiesTheTreeRemappingInnerReferencesAndKeepingOuterOnes) {
    Engine engine;
    SceneObject& outsider = engine.GetScene().CreateObject("outsider");
    SceneObject& original = engine.Templates().CreateObject("template");
    SceneObject& child = engine.Templates().CreateObject("child");
    child.GetTransform().SetParent(&original.GetTransform(), false);
    child.GetTransform().SetLocalPosition(Vector3(1, 2, 3));
    child.SetLayer(7);
    auto* rootLinker = original.AddComponent<Linker>();
    auto* childLinker = child.AddComponent<Linker>();
    rootLinker->speed = 4;
    rootLinker->label = "root";
    rootLinker->mode = Linker::Mode::Loop;
    // inside and sibling point into the tree being copied and must be redirected to the copy's own
    // objects; outside names an object beyond the tree and must stay as it is.
    rootLinker->inside = &child;
    rootLinker->outside = &outsider;
    rootLinker->sibling = childLinker;
    // One inner and one outer target, to check that the same remapping rule reaches references
    // held in list elements.
    rootLinker->waypoints = {Waypoint{Vector3(1, 0, 0), &child.GetTransform()},
                             Waypoint{Vector3(0, 0, 1), &outsider.GetTransform()}};
    rootLinker->notAField = 9;
    EXPECT_TRUE(rootLinker->awakeSaw.empty()) << "held templates never run";

    SceneObject& copy = engine.Instantiate(original, nullptr, Vector3(10, 0, 0));
    auto* copied = copy.GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copy.GetTransform().ChildCount(), 1);
    SceneObject& copiedChild = copy.GetTransform().GetChild(0)->GetSceneObject();
    EXPECT_EQ(copiedChild.Layer(), 7);
    // The copied root is placed at (10, 0, 0) and the child keeps its local (1, 2, 3), which gives
    // (11, 2, 3).
    EXPECT_EQ(copiedChild.GetTransform().Position(), Vector3(11, 2, 3));
    EXPECT_EQ(copied->speed, 4);
    EXPECT_EQ(copied->label, "root");
    EXPECT_EQ(copied->mode, Linker::Mode::Loop);
    EXPECT_EQ(copied->notAField, 0) << "only declared fields are copied";
    EXPECT_EQ(copied->inside.Get(), &copiedChild);
    EXPECT_EQ(copied->outside.Get(), &outsider);
    EXPECT_EQ(copied->sibling.Get(), copiedChild.GetComponent<Linker>());
    ASSERT_EQ(copied->waypoints.size(), 2u);
    EXPECT_EQ(copied->waypoints[0].target.Get(), &copiedChild.GetTransform());
    EXPECT_EQ(copied->waypoints[1].target.Get(), &outsider.GetTransform());
    EXPECT_EQ(copied->awakeSaw, (std::vector<std::string>{"child", "sibling"}));
    EXPECT_EQ(rootLinker->inside.Get(), &child) << "the template is untouched";
}

TEST(Instantiate, ACopyPlacedInsideItsOwnSourceIsCopiedOnce) {
    Engine engine;
    SceneObject& root = engine.GetScene().CreateObject("root");
    SceneObject& first = engine.GetScene().CreateObject("first");
    SceneObject& second = engine.GetScene().CreateObject("second");
    first.GetTransform().SetParent(&root.GetTransform(), false);
    second.GetTransform().SetParent(&first.GetTransform(), false);
    root.AddComponent<Linker>()->inside = &second;

    // Under its own root, and under its own deepest object.
    SceneObject& copy = engine.Instantiate(root, &root.GetTransform());
    SceneObject& deeper = engine.Instantiate(root, &second.GetTransform());
    // The second source holds 6 objects by then, the 3 originals and the 3 of the first copy, so
    // the scene ends with 12. Objects made by the copy in progress must not be taken in again.
    EXPECT_EQ(engine.GetScene().ObjectCount(), 3u + 3u + 6u) << "the second copy takes in the first, once";
    ASSERT_EQ(copy.GetTransform().ChildCount(), 1);
    EXPECT_EQ(copy.GetTransform().GetChild(0)->GetSceneObject().Name(), "first");
    EXPECT_EQ(copy.GetComponent<Linker>()->inside->Name(), "second");
    EXPECT_NE(copy.GetComponent<Linker>()->inside.Get(), &second) << "the copy's inner reference names its own";
    EXPECT_TRUE(deeper.GetTransform().IsChildOf(second.GetTransform()));
    EXPECT_EQ(root.GetTransform().ChildCount(), 2) << "first, and the first copy";
}

TEST(Instantiate, InactiveTemplateChildrenAwakenOnlyWhenActivated) {
    Engine engine;
    SceneObject& original = engine.Templates().CreateObject("template");
    SceneObject& child = engine.Templates().CreateObject("child");
    child.GetTransform().SetParent(&original.GetTransform(), false);
    child.SetActive(false);
    child.AddComponent<Linker>();
    SceneObject& copy = engine.Instantiate(original);
    SceneObject& copiedChild = copy.GetTransform().GetChild(0)->GetSceneObject();
    auto* linker = copiedChild.GetComponent<Linker>();
    EXPECT_TRUE(linker->awakeSaw.empty());
    copiedChild.SetActive(true);
    // Activation runs Awake once, which leaves its two strings; neither reference is set here.
    EXPECT_EQ(linker->awakeSaw.size(), 2u);
}

TEST(Instantiate, ComponentCopyReturnsTheMatchingComponentOfTheCopy) {
    Engine engine;
    SceneObject& original = engine.Templates().CreateObject("template");
    original.AddComponent<Linker>()->label = "first";
    auto* second = original.AddComponent<Linker>();
    second->label = "second";
    // Passing a component copies its whole object and returns the counterpart. With two Linkers on
    // the object, the label shows that the match is the second one, not simply the first of its
    // type.
    Linker& copy = engine.Instantiate(*second);
    EXPECT_EQ(copy.label, "second");
    EXPECT_NE(&copy.GetSceneObject(), &original);
    EXPECT_EQ(copy.GetSceneObject().GetComponents<Linker>().size(), 2u);
}

} // namespace
} // namespace powder
