/*
 * Exercises the object hierarchy: component searches, reparenting, sibling order, the child-move
 * counter, activity passed down from parents, and handles to destroyed objects. The fixture's Make
 * builds named objects, each with a Marker, so that a search result can be turned into a list of
 * names and compared as a whole. Tests that need hooks or no Marker create their objects directly
 * in the scene.
 */
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

// Two empty types: Marker sits on each object from Make, while Other is never added, so a search
// for it must come back empty.
class Marker : public Behaviour {};
class Other : public Behaviour {};

// Keeps the order of the input, so comparing the result checks search order as well as content.
std::vector<std::string> Names(const std::vector<Marker*>& markers) {
    std::vector<std::string> names;
    for (Marker* m : markers) {
        names.push_back(m->GetSceneObject().Name());
    }
    return names;
}

class SceneGraphTest : public ::testing::Test {
protected:
    // Passes false to SetParent, so the new object keeps its local placement. Children are
    // appended in the order of the calls, which the order checks rely on.
    SceneObject& Make(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& o = engine.GetScene().CreateObject(name);
        if (parent != nullptr) {
            o.GetTransform().SetParent(&parent->GetTransform(), false);
        }
        o.AddComponent<Marker>();
        return o;
    }
    Engine engine;
};

TEST_F(SceneGraphTest, FindsComponentsRootFirstThenDepthFirst) {
    SceneObject& root = Make("root");
    SceneObject& a = Make("a", &root);
    Make("a1", &a);
    SceneObject& b = Make("b", &root);
    Make("b1", &b);
    SceneObject& second = Make("second");
    // Switches off b and, through it, b1, although b1 itself stays active.
    b.SetActive(false);

    EXPECT_EQ(Names(root.GetComponentsInChildren<Marker>(true)),
              (std::vector<std::string>{"root", "a", "a1", "b", "b1"}));
    EXPECT_EQ(Names(root.GetComponentsInChildren<Marker>()), (std::vector<std::string>{"root", "a", "a1"}));
    // Without a flag this search covers active objects only and goes root by root, so all of the
    // first tree comes before "second".
    EXPECT_EQ(Names(engine.FindObjectsOfType<Marker>()), (std::vector<std::string>{"root", "a", "a1", "second"}));
    EXPECT_EQ(b.GetComponentInChildren<Marker>(), nullptr) << "an inactive subtree is skipped unless asked";
    EXPECT_EQ(&b.GetComponentInChildren<Marker>(true)->GetSceneObject(), &b);
    EXPECT_EQ(root.GetComponentInChildren<Other>(true), nullptr);
    // The object stays active; disabling only the component is enough to drop it from the search.
    second.GetComponent<Marker>()->SetEnabled(false);
    EXPECT_EQ(Names(engine.FindObjectsOfType<Marker>()), (std::vector<std::string>{"root", "a", "a1"}));
    EXPECT_EQ(&engine.FindObjectOfType<Marker>()->GetSceneObject(), &root);
}

TEST_F(SceneGraphTest, ReparentingKeepsWorldOrLocalPlacementAsAsked) {
    SceneObject& parent = Make("parent");
    parent.GetTransform().SetPosition(Vector3(10, 0, 0));
    parent.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent.GetTransform().SetLocalScale(Vector3(2, 2, 2));

    SceneObject& kept = Make("kept");
    kept.GetTransform().SetPosition(Vector3(1, 2, 3));
    // With true the world placement is kept, so the local values must absorb the parent's: the
    // local scale becomes 0.5 to cancel the parent's 2.
    kept.GetTransform().SetParent(&parent.GetTransform(), true);
    EXPECT_EQ(kept.GetTransform().Position(), Vector3(1, 2, 3));
    EXPECT_EQ(kept.GetTransform().Rotation(), Quaternion::identity());
    EXPECT_EQ(kept.GetTransform().LossyScale(), Vector3(1, 1, 1));

    SceneObject& local = Make("local");
    local.GetTransform().SetPosition(Vector3(1, 0, 0));
    local.GetTransform().SetParent(&parent.GetTransform(), false);
    EXPECT_EQ(local.GetTransform().LocalPosition(), Vector3(1, 0, 0));
    // A turn of 90 degrees about up takes local +X to world -Z; the parent's scale doubles it.
    EXPECT_EQ(local.GetTransform().Position(), Vector3(10, 0, -2));

    parent.GetTransform().SetPosition(Vector3(0, 0, 0));
    EXPECT_EQ(local.GetTransform().Position(), Vector3(0, 0, -2)) << "children follow their parent";
    // The flag on the child is set although only its parent was moved last.
    EXPECT_TRUE(local.GetTransform().hasChanged);
}

TEST_F(SceneGraphTest, ChildrenKeepTheirOrderThroughRemovalAndSiblingMoves) {
    SceneObject& root = Make("root");
    std::vector<SceneObject*> kids;
    for (const char* name : {"0", "1", "2", "3"}) {
        kids.push_back(&Make(name, &root));
    }
    // Removing "1" leaves 0, 2, 3 with no gap or swap; moving "3" to index 0 then shifts the
    // others back, giving 3, 0, 2.
    engine.DestroyImmediate(*kids[1]);
    kids[3]->GetTransform().SetSiblingIndex(0);
    std::vector<std::string> order;
    for (Transform* child : root.GetTransform().Children()) {
        order.push_back(child->GetSceneObject().Name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"3", "0", "2"}));
    EXPECT_EQ(root.GetTransform().ChildCount(), 3);
    // The index is the current position among the siblings, not the creation order; here "2"
    // happens to stand at index 2 again.
    EXPECT_EQ(kids[2]->GetTransform().GetSiblingIndex(), 2);
    EXPECT_EQ(root.GetTransform().Find("2"), &kids[2]->GetTransform());
}

TEST_F(SceneGraphTest, ChildMovesAdvanceWhenAChildMovesIsCarriedOrLeaves) {
    SceneObject& field = Make("field");
    SceneObject& grain = Make("grain", &field);
    Transform& t = field.GetTransform();
    // Only growth of this counter matters. Each check takes a fresh reading first, so that it
    // measures one action and not the ones before it.
    std::uint64_t seen = t.ChildMoves();
    // A scale of one is already what a new object has, so the counter is expected to advance on
    // the call itself, even with an unchanged value.
    t.GetSceneObject().GetTransform().SetLocalScale(Vector3::one()); // the holder itself moving carries the child
    EXPECT_GT(t.ChildMoves(), seen);
    seen = t.ChildMoves();
    (void)grain.GetTransform().Position();                // reading moves nothing
    grain.GetTransform().SetLocalScale(Vector3(2, 2, 2)); // nor does turning or scaling the child in place
    grain.GetTransform().SetRotation(Quaternion::Euler(0, 30, 0));
    EXPECT_EQ(t.ChildMoves(), seen);
    grain.GetTransform().SetPosition(Vector3(1, 0, 0));
    EXPECT_GT(t.ChildMoves(), seen);
    seen = t.ChildMoves();
    // Detaching goes through the old parent's counter, so a holder can notice that a child has
    // left.
    grain.GetTransform().SetParent(nullptr);
    EXPECT_GT(t.ChildMoves(), seen);
}

TEST_F(SceneGraphTest, AnObjectCannotBecomeItsOwnDescendant) {
    SceneObject& root = Make("root");
    SceneObject& child = Make("child", &root);
    // The request would close a cycle, and a walk up the parents would then never end. It is
    // expected to leave both links untouched.
    root.GetTransform().SetParent(&child.GetTransform());
    EXPECT_EQ(root.GetTransform().Parent(), nullptr);
    EXPECT_EQ(child.GetTransform().Parent(), &root.GetTransform());
}

TEST_F(SceneGraphTest, MovingUnderAnInactiveParentDisablesAndBack) {
    struct Counter : Behaviour {
        int enables = 0;
        int disables = 0;
        void OnEnable() override { ++enables; }
        void OnDisable() override { ++disables; }
    };
    SceneObject& off = Make("off");
    off.SetActive(false);
    SceneObject& o = engine.GetScene().CreateObject("o");
    auto* counter = o.AddComponent<Counter>();
    // Only the parent changes, never the object's own active flag, yet this must run OnDisable.
    o.GetTransform().SetParent(&off.GetTransform());
    EXPECT_FALSE(o.ActiveInHierarchy());
    EXPECT_EQ(counter->disables, 1);
    o.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(o.ActiveInHierarchy());
    // The first enable came from AddComponent on an active object, the second from leaving the
    // inactive parent.
    EXPECT_EQ(counter->enables, 2);
}

TEST_F(SceneGraphTest, HandlesOfOneObjectNeverNameAnotherAfterItGoes) {
    SceneObject& first = engine.GetScene().CreateObject("first");
    const Ref<SceneObject> stale(&first);
    engine.DestroyImmediate(first);
    SceneObject& second = engine.GetScene().CreateObject("second"); // may reuse the freed slot
    // Checked after the second object exists, because a handle that knew only its slot could come
    // alive again and name the newcomer.
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_NE(stale, Ref<SceneObject>(&second));
}

} // namespace
} // namespace powder
