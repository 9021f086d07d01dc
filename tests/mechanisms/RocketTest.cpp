#include "mechanisms/Rocket.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/runtime/Engine.h"
#include "mechanisms/DitonateTrigger.h"
#include "mechanisms/MechanismsTypes.h"
#include "tests/engine/scene/DataCheckTree.h"
#include "tests/mechanisms/TestTrigger.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

using testing::TestTrigger;

TEST(Rocket, AnyReportOfItsTriggerStartsTheFlight) {
    for (bool report : {true, false}) {
        Engine engine;
        AnimatorController controller;
        controller.parameters.push_back(AnimatorControllerParameter{"Fly", false, false});
        auto* plate = engine.GetScene().CreateObject("Plate").AddComponent<TestTrigger>();
        SceneObject& o = engine.GetScene().CreateObject("Rocket");
        // Kept inactive until the animator and trigger are assigned, so activation finds both.
        o.SetActive(false);
        auto* animator = o.AddComponent<Animator>();
        animator->controller = &controller;
        auto* rocket = o.AddComponent<Rocket>();
        rocket->animator = animator;
        rocket->actionDitonateTrigger = plate;
        o.SetActive(true);
        EXPECT_FALSE(animator->GetBool("Fly"));
        plate->Report(report);
        EXPECT_TRUE(animator->GetBool("Fly")) << "a release starts it as well as a press: " << report;
        engine.DestroyImmediate(o);
        EXPECT_EQ(plate->Triggered.Count(), 0u);
        // Reports once more with the rocket gone, when no listener may be left to run.
        plate->Report(true);
    }
}

TEST(Rocket, ChecksItsTriggerItsAnimatorAndATriggerOnItsOwnObject) {
    RegisterMechanismsTypes();
    enum class Broken { Nothing, Trigger, Animator, TriggerOnAChild };
    struct Case {
        Broken broken;
        std::vector<ProblemSink::Problem> problems;
    };
    const std::vector<Case> cases = {
        {Broken::Nothing, {}},
        {Broken::Trigger,
         {{"Rocket", "Rocket", "actionDitonateTrigger", "Rocket on Rocket: actionDitonateTrigger is not set"}}},
        {Broken::Animator, {{"Rocket", "Rocket", "animator", "Rocket on Rocket: animator is not set"}}},
        {Broken::TriggerOnAChild,
         {{"Rocket", "Rocket", "",
           "Rocket on Rocket: no Trigger on the rocket's own object (the level's main trigger)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.broken));
        testing::DataCheckTree tree;
        SceneObject& object = tree.Object("Rocket");
        Rocket& rocket = tree.Add<Rocket>(object);
        SceneObject& sensor = c.broken == Broken::TriggerOnAChild ? tree.Object("Sensor", &object) : object;
        rocket.actionDitonateTrigger = &tree.Add<DitonateTrigger>(sensor);
        rocket.animator = &tree.Add<Animator>(object);
        if (c.broken == Broken::Trigger) {
            rocket.actionDitonateTrigger = nullptr;
        } else if (c.broken == Broken::Animator) {
            rocket.animator = nullptr;
        }
        EXPECT_EQ(tree.Problems(), c.problems);
    }
}

} // namespace
} // namespace powder
