#include "mechanisms/Door.h"

#include "mechanisms/MechanismsTypes.h"
#include "mechanisms/PressurePlate.h"
#include "tests/engine/scene/DataCheckTree.h"
#include "tests/engine/scene/KeptShapes.h"
#include "tests/mechanisms/PlatesScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

using testing::PlatesScene;
using Removal = PlatesScene::Removal;

constexpr float closed = 0.3f; // closeDistance
constexpr float opened = 0.9f; // closeDistance + openDistance
/// Frames past one whole movement of 0.5 seconds.
constexpr int movement = 30;

void ExpectLeavesAt(const Door& door, float offset) {
    EXPECT_EQ(door.left->LocalPosition(), Vector3(offset, 0, 0));
    EXPECT_EQ(door.right->LocalPosition(), Vector3(-offset, 0, 0));
}

TEST(Door, DrivenByAPlateOpensWhileABodyRestsOnItAndClosesWhenItLeaves) {
    PlatesScene s;
    ASSERT_NE(s.door, nullptr);
    // Wherever the level put the leaves, the first movement places them on the door's axis.
    s.door->left->SetLocalPosition(Vector3(0.3f, 0.2f, 0.1f));
    SceneObject& body = s.DropOn(*s.plate);
    s.Frames(PlatesScene::landing + movement);
    EXPECT_TRUE(s.door->isOpen);
    ExpectLeavesAt(*s.door, opened);
    s.Remove(body, Removal::Lifted);
    s.Frames(movement);
    EXPECT_FALSE(s.door->isOpen);
    ExpectLeavesAt(*s.door, closed);
}

TEST(Door, DrivenByAnInvertedPlateOpensEachTimeThePlateIsVacated) {
    PlatesScene s;
    ASSERT_NE(s.invertedDoor, nullptr);
    s.invertedDoor->left->SetLocalPosition(Vector3(0.5f, 0, 0)); // as the level put it
    SceneObject& body = s.DropOn(*s.invertedPlate);
    s.Frames(PlatesScene::landing + movement);
    EXPECT_FALSE(s.invertedDoor->isOpen) << "the first press reports false: the door was closed already";
    EXPECT_EQ(s.invertedDoor->left->LocalPosition(), Vector3(0.5f, 0, 0)) << "not moved at all";
    s.Remove(body, Removal::Destroyed);
    s.Frames(movement);
    EXPECT_TRUE(s.invertedDoor->isOpen);
    ExpectLeavesAt(*s.invertedDoor, opened);
    s.DropOn(*s.invertedPlate);
    s.Frames(PlatesScene::landing + movement);
    EXPECT_FALSE(s.invertedDoor->isOpen);
    ExpectLeavesAt(*s.invertedDoor, closed);
}

TEST(Door, ReversalPartWayRunsTheWholeDistanceFromItsOwnStart) {
    PlatesScene s;
    ASSERT_NE(s.door, nullptr);
    SceneObject& body = s.DropOn(*s.plate);
    int frames = 0;
    while (!s.door->isOpen && frames++ < PlatesScene::landing) {
        s.Frames(1);
    }
    ASSERT_TRUE(s.door->isOpen);
    s.Frames(10); // about 0.2 of the 0.5 seconds
    const float partWay = s.door->left->LocalPosition().x;
    EXPECT_GT(partWay, closed);
    EXPECT_LT(partWay, 0.7f);
    s.Remove(body, Removal::Destroyed);
    std::vector<float> closing;
    for (int i = 0; i < movement; ++i) {
        s.Frames(1);
        closing.push_back(s.door->left->LocalPosition().x);
    }
    EXPECT_FALSE(s.door->isOpen);
    float highest = partWay;
    for (float x : closing) {
        highest = std::max(highest, x);
    }
    EXPECT_GT(highest, 0.85f) << "the closing starts from fully open, not from " << partWay;
    EXPECT_LE(highest, opened);
    ExpectLeavesAt(*s.door, closed);
}

TEST(Door, ZeroOpenTimeChangesTheStateButNotTheLeaves) {
    PlatesScene s;
    ASSERT_NE(s.door, nullptr);
    s.door->openTime = 0;
    const Vector3 leftAt = s.door->left->LocalPosition();
    const Vector3 rightAt = s.door->right->LocalPosition();
    SceneObject& body = s.DropOn(*s.plate);
    s.Frames(PlatesScene::landing + 5);
    EXPECT_TRUE(s.door->isOpen);
    EXPECT_FALSE(s.door->stateChangerCoroutine.IsRunning());
    EXPECT_EQ(s.door->left->LocalPosition(), leftAt);
    s.Remove(body, Removal::Destroyed);
    s.Frames(5);
    EXPECT_FALSE(s.door->isOpen);
    EXPECT_EQ(s.door->left->LocalPosition(), leftAt);
    EXPECT_EQ(s.door->right->LocalPosition(), rightAt);
}

TEST(Door, RepeatedReportsOfOneStateStartOneMovement) {
    PlatesScene s;
    ASSERT_NE(s.door, nullptr);
    s.door->ChangeState(false);
    EXPECT_FALSE(s.door->stateChangerCoroutine.IsRunning()) << "closed already";
    s.door->ChangeState(true);
    const Routine opening = s.door->stateChangerCoroutine;
    s.Frames(5);
    s.door->ChangeState(true);
    EXPECT_EQ(s.door->stateChangerCoroutine, opening);
    EXPECT_TRUE(opening.IsRunning());
    s.Frames(movement);
    ExpectLeavesAt(*s.door, opened);
}

TEST(Door, DestroyedWhileItsLeavesMoveStopsTheMovement) {
    PlatesScene s;
    ASSERT_NE(s.door, nullptr);
    s.door->ChangeState(true);
    const Routine opening = s.door->stateChangerCoroutine;
    s.Frames(3);
    s.engine.Destroy(s.door->GetSceneObject());
    s.Frames(1);
    EXPECT_FALSE(opening.IsRunning());
    // The plate outlives the door and must not call into it.
    s.DropOn(*s.plate);
    s.Frames(PlatesScene::landing);
    EXPECT_TRUE(s.plate->Pressed());
}

TEST(Door, ChecksBothLeaves) {
    RegisterMechanismsTypes();
    struct Case {
        bool left;
        bool right;
        std::vector<ProblemSink::Problem> problems;
    };
    const std::vector<Case> cases = {
        {true, true, {}},
        {false, true, {{"Wall/Gate", "Door", "left", "Door on Wall/Gate: left is not set"}}},
        {true, false, {{"Wall/Gate", "Door", "right", "Door on Wall/Gate: right is not set"}}},
    };
    for (const Case& c : cases) {
        testing::DataCheckTree tree;
        SceneObject& gate = tree.Object("Gate", &tree.Object("Wall"));
        Door& door = tree.Add<Door>(gate);
        if (c.left) {
            door.left = &tree.Object("Left", &gate).GetTransform();
        }
        if (c.right) {
            door.right = &tree.Object("Right", &gate).GetTransform();
        }
        EXPECT_EQ(tree.Problems(), c.problems);
    }
}

TEST(Door, DrawsAWireFromTheTriggerThatDrivesIt) {
    Engine engine;
    SceneObject& plate = engine.GetScene().CreateObject("Plate");
    plate.GetTransform().SetPosition(Vector3(2.5f, 0, -2));
    SceneObject& gate = engine.GetScene().CreateObject("Gate");
    gate.GetTransform().SetPosition(Vector3(0, 0, 1));
    Door& door = *gate.AddComponent<Door>();
    testing::KeptShapes shapes;
    shapes.DrawTree(gate);
    EXPECT_TRUE(shapes.lines.empty()) << "no trigger, no wire";
    door.trigger = plate.AddComponent<PressurePlate>();
    shapes.DrawTree(gate);
    ASSERT_EQ(shapes.lines.size(), 1u);
    EXPECT_EQ(shapes.lines[0].start, Vector3(2.5f, 0, -2));
    EXPECT_EQ(shapes.lines[0].end, Vector3(0, 0, 1));
    EXPECT_EQ(shapes.lines[0].color, DebugShapes::wireColor);
}

} // namespace
} // namespace powder
