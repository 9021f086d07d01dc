#include "game/LevelController.h"

#include "engine/animation/Animator.h"
#include "engine/runtime/Engine.h"
#include "game/GameTypes.h"
#include "mechanisms/DetonatingPoint.h"
#include "mechanisms/Detonator.h"
#include "mechanisms/DitonateTrigger.h"
#include "mechanisms/MechanismsTypes.h"
#include "mechanisms/PowderMover.h"
#include "mechanisms/Rocket.h"
#include "powder/PowderSpawnerCircle.h"
#include "tests/engine/scene/DataCheckTree.h"
#include "tests/mechanisms/PowderPhysicsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

/// A trigger the test sets off by hand.
class HandTrigger : public Trigger {
public:
    Event<bool> Triggered;
    bool state = false;
    Connection Subscribe(Handler action) override { return Triggered.Add(std::move(action)); }
    void Unsubscribe(const Handler& action) override { Triggered.Remove(action); }
    bool IsTriggered() const override { return state; }
    void Report(bool value) {
        state = value;
        Triggered.Raise(value);
    }
};

/// A level template with `rockets` rockets, each carrying a hand trigger, and a detonator.
struct LevelFixture : testing::PowderPhysicsFixture {
    explicit LevelFixture(int rockets) {
        SceneObject& root = engine.Templates().CreateObject("Level");
        levelTemplate = root.AddComponent<LevelController>();
        SceneObject& det = engine.Templates().CreateObject("Detonator");
        // Parenting under the root makes the detonator part of the template, so that it is
        // duplicated along with the level.
        det.GetTransform().SetParent(&root.GetTransform(), false);
        det.GetTransform().SetPosition(Vector3(-2, 0, 0));
        det.AddComponent<Detonator>();
        for (int i = 0; i < rockets; ++i) {
            SceneObject& rocket = engine.Templates().CreateObject("Rocket" + std::to_string(i));
            rocket.GetTransform().SetParent(&root.GetTransform(), false);
            rocket.AddComponent<HandTrigger>();
            rocket.AddComponent<Rocket>();
        }
    }

    LevelController& Live(LevelController::MainTriggerType type) {
        levelTemplate->triggerType = type;
        LevelController& level = levelTemplate->Duplicate(nullptr, Vector3(0, 0, 0));
        level.MainTriggerTriggered.AddForever([this] { ++raised; });
        level.Init(field);
        for (Transform* child : level.GetTransform().Children()) {
            if (auto* t = child->GetSceneObject().GetComponent<HandTrigger>()) {
                hands.push_back(t);
            }
        }
        return level;
    }

    LevelController* levelTemplate = nullptr;
    std::vector<HandTrigger*> hands;
    int raised = 0;
};

TEST(LevelController, AllRaisesOnTheReportThatFiresTheLastMainTrigger) {
    LevelFixture f(3);
    LevelController& level = f.Live(LevelController::MainTriggerType::All);
    ASSERT_EQ(level.MainTriggers().size(), 3u);
    // Triggers 0 and 2 report first, leaving the middle one out, so the result cannot depend on
    // rockets firing in order.
    f.hands[0]->Report(true);
    f.hands[2]->Report(true);
    EXPECT_EQ(f.raised, 0);
    f.hands[1]->Report(true);
    EXPECT_EQ(f.raised, 1);
    // Every later report while all hold raises again.
    f.hands[0]->Report(true);
    EXPECT_EQ(f.raised, 2);
    // This report leaves only two of three holding, so it must not raise.
    f.hands[0]->Report(false);
    EXPECT_EQ(f.raised, 2);
}

TEST(LevelController, OneRaisesWhenExactlyOneMainTriggerHolds) {
    LevelFixture f(3);
    f.Live(LevelController::MainTriggerType::One);
    // Each row: the trigger that reports, its new state, whether the event comes.
    struct Step {
        int trigger;
        bool state;
        bool raises;
    };
    // The number of triggers holding after each row is 1, 2, 3, 2, 1, so the event comes on the
    // first and last rows. The last one is caused by a trigger letting go: what counts is the
    // number that hold, not the direction of the report.
    const std::vector<Step> steps = {
        {0, true, true}, {1, true, false}, {2, true, false}, {1, false, false}, {2, false, true},
    };
    int expected = 0;
    for (const Step& s : steps) {
        f.hands[static_cast<std::size_t>(s.trigger)]->Report(s.state);
        expected += s.raises ? 1 : 0;
        // Comparing the running total after each step catches both a missed and a surplus event at
        // the row that caused it.
        EXPECT_EQ(f.raised, expected) << "trigger " << s.trigger << " to " << s.state;
    }
}

TEST(LevelController, ALevelWithoutRocketsHasNoMainTriggers) {
    LevelFixture f(0);
    LevelController& level = f.Live(LevelController::MainTriggerType::All);
    EXPECT_TRUE(level.MainTriggers().empty());
    // An empty list does not satisfy All by default; otherwise a level without rockets would be
    // won during Init.
    EXPECT_EQ(f.raised, 0);
}

TEST(LevelController, APresetTriggerListIsUsedUnchangedAndAnEmptyOneIsSearched) {
    LevelFixture f(0);
    SceneObject& root = f.levelTemplate->GetSceneObject();
    std::vector<DitonateTrigger*> found;
    for (int i = 0; i < 2; ++i) {
        SceneObject& t = f.engine.Templates().CreateObject("Trigger" + std::to_string(i));
        t.GetTransform().SetParent(&root.GetTransform(), false);
        found.push_back(t.AddComponent<DitonateTrigger>());
    }
    LevelController& searched = f.levelTemplate->Duplicate(nullptr, Vector3(0, 0, 0));
    // Init has not been called on this copy, so the search for triggers is already done when
    // Duplicate returns.
    EXPECT_EQ(searched.Triggers().size(), 2u);

    // Listing the second trigger tells the two paths apart: a search would return both, starting
    // with Trigger0.
    f.levelTemplate->triggers = {found[1]};
    LevelController& preset = f.levelTemplate->Duplicate(nullptr, Vector3(0, 0, 0));
    preset.Init(f.field);
    ASSERT_EQ(preset.Triggers().size(), 1u);
    EXPECT_EQ(preset.Triggers()[0]->GetSceneObject().Name(), "Trigger1");
    // Only the listed trigger was armed on the field.
    EXPECT_NE(preset.Triggers()[0]->powderController.Get(), nullptr);
    const auto all = preset.GetSceneObject().GetComponentsInChildren<DitonateTrigger>();
    ASSERT_EQ(all.size(), 2u);
    // The sibling left out of the list still exists in the copy but has no field.
    EXPECT_EQ(all[0]->powderController.Get(), nullptr);
}

TEST(LevelController, InitLaysPresetPowderAndRoutesDetonationsIntoTheField) {
    LevelFixture f(0);
    SceneObject& root = f.levelTemplate->GetSceneObject();
    SceneObject& spawner = f.engine.Templates().CreateObject("Spawner");
    spawner.GetTransform().SetParent(&root.GetTransform(), false);
    spawner.GetTransform().SetPosition(Vector3(2, 0, 2));
    spawner.AddComponent<PowderSpawnerCircle>()->range = 1;
    SceneObject& point = f.engine.Templates().CreateObject("Point");
    point.GetTransform().SetParent(&root.GetTransform(), false);
    // The point sits at the centre of the spawner's patch, so its detonation range of 0.4 lies
    // within powder laid with a range of 1.
    point.GetTransform().SetPosition(Vector3(2, 0, 2));
    point.AddComponent<DetonatingPoint>()->detonateRange = 0.4f;

    LevelController& level = f.Live(LevelController::MainTriggerType::All);
    // Grains are children of the field's transform, so the child count serves as the number of
    // grains laid by Init.
    const int grains = f.field->GetTransform().ChildCount();
    EXPECT_GT(grains, 10); // the detonator's starter disc and the spawner's patch
    EXPECT_NE(level.GetDetonator(), nullptr);

    ASSERT_EQ(level.DetonatorsPoints().size(), 1u);
    // The list holds a more general type; the cast is valid because the only entry is the
    // DetonatingPoint added above.
    static_cast<DetonatingPoint*>(level.DetonatorsPoints()[0].Get())->Detonate();
    // Detonating the point alone must produce a report at its position, which shows that Init
    // connected it to the field.
    EXPECT_GE(f.ReportsAt(Vector3(2, 0, 2)), 1);
}

TEST(LevelController, SpacesGoOnlyToSubscribersAndOnlyFromActiveMovers) {
    LevelFixture f(0);
    SceneObject& root = f.levelTemplate->GetSceneObject();
    SceneObject& mover = f.engine.Templates().CreateObject("Mover");
    mover.GetTransform().SetParent(&root.GetTransform(), false);
    mover.AddComponent<PowderMover>();

    // The previous attempt's level, switched off before its deferred destruction, hands over nothing.
    LevelController& previous = f.levelTemplate->Duplicate(nullptr, Vector3(0, 0, 0));
    previous.GetSceneObject().SetActive(false);
    f.engine.Destroy(previous.GetSceneObject());

    LevelController& level = f.levelTemplate->Duplicate(nullptr, Vector3(0, 0, 0));
    std::vector<LevelController::PowderSpaces> raised;
    level.CreatedPowderSpaces.AddForever(
        [&](const LevelController::PowderSpaces& spaces) { raised.push_back(spaces); });
    level.Init(f.field);
    ASSERT_EQ(raised.size(), 1u);
    ASSERT_EQ(raised[0].size(), 1u);
    EXPECT_EQ(raised[0][0], level.GetSceneObject().GetComponentInChildren<PowderMover>()->PowderSpace());

    LevelController& unheard = f.levelTemplate->Duplicate(nullptr, Vector3(0, 0, 0));
    unheard.Init(f.field); // no subscriber: nothing raised, nothing to fail
    EXPECT_EQ(raised.size(), 1u);
}

TEST(LevelController, ChecksTheWholeLevelOneDetonatorARocketAndEverythingOnTheField) {
    RegisterGameTypes();
    RegisterMechanismsTypes();
    enum class Change { Nothing, NoDetonator, TwoDetonators, InactiveDetonator, NoRocket, ObjectOutside };
    struct Case {
        Change change;
        std::vector<ProblemSink::Problem> problems;
    };
    const std::vector<Case> cases = {
        {Change::Nothing, {}},
        {Change::NoDetonator,
         {{"the root", "LevelController", "", "no Detonator: a level needs exactly one, its ignition point"}}},
        {Change::TwoDetonators,
         {{"the root", "LevelController", "", "2 Detonators (Ignition, Shed/Spare): a level needs exactly one"}}},
        {Change::InactiveDetonator,
         {{"Ignition", "Detonator", "", "the Detonator on Ignition is inactive: the level could not be lit"}}},
        {Change::NoRocket,
         {{"the root", "LevelController", "", "no Rocket: the level has no main trigger and could never be won"}}},
        {Change::ObjectOutside,
         {{"Shed/Far", "", "position",
           "object Shed/Far at (6, 1) is outside the powder field (x -5 to 5, z -5 to 5)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.change));
        testing::DataCheckTree tree(true);
        tree.Add<LevelController>(tree.root);
        SceneObject& ignition = tree.Object("Ignition");
        SceneObject& shed = tree.Object("Shed");
        if (c.change != Change::NoDetonator) {
            Detonator& detonator = tree.Add<Detonator>(ignition);
            detonator.animator = &tree.Add<Animator>(ignition);
        }
        if (c.change == Change::TwoDetonators) {
            SceneObject& spare = tree.Object("Spare", &shed);
            tree.Add<Detonator>(spare).animator = &tree.Add<Animator>(spare);
        }
        if (c.change == Change::InactiveDetonator) {
            ignition.SetActive(false);
        }
        if (c.change != Change::NoRocket) {
            SceneObject& goal = tree.Object("Rocket");
            Rocket& rocket = tree.Add<Rocket>(goal);
            rocket.actionDitonateTrigger = &tree.Add<DitonateTrigger>(goal);
            rocket.animator = &tree.Add<Animator>(goal);
        }
        if (c.change == Change::ObjectOutside) {
            tree.Object("Far", &shed).GetTransform().SetPosition(Vector3(6, 0, 1));
        }
        EXPECT_EQ(tree.Problems(testing::TenByTen()), c.problems);
    }
}

TEST(LevelController, ItsCheckAreaIsTheFieldItWasWiredTo) {
    LevelFixture f(1);
    EXPECT_FALSE(f.levelTemplate->FieldArea()) << "not wired";
    const std::optional<ProblemSink::Area> area = f.Live(LevelController::MainTriggerType::All).FieldArea();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->Text(), f.field->CheckArea().Text());
}

} // namespace
} // namespace powder
