/*
 * Checks that a rocket raises its animator's "Fly" flag on a report from its trigger, whether true
 * or false, and drops its subscription when destroyed. No frame is run: activation subscribes and
 * the report acts at once.
 */
#include "mechanisms/Rocket.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/runtime/Engine.h"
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

} // namespace
} // namespace powder
