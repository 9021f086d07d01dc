/*
 * Checks how a DitonateTrigger turns blast reports into one lasting signal, and how a
 * DetonatingPoint sends out reports of its own. The reports reach the trigger through the field's
 * BlowupedInPosition event, raised by hand with a chosen position and range or by powder burning
 * over several frames. A trigger has to be given the field through Init before it can hear them.
 * It then sets its flag first and calls its subscribers after that.
 */
#include "mechanisms/DetonatingPoint.h"
#include "mechanisms/DitonateTrigger.h"
#include "tests/powder/PowderFieldFixture.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

using testing::PowderFieldFixture;

// Position and range are set before Init, so the trigger is complete when it starts to listen. The
// pointer belongs to the fixture's scene and must not be used after `f` is gone.
DitonateTrigger* MakeTrigger(PowderFieldFixture& f, Vector3 at, float range) {
    SceneObject& o = f.engine.GetScene().CreateObject("Trigger");
    o.GetTransform().SetPosition(at);
    auto* trigger = o.AddComponent<DitonateTrigger>();
    trigger->triggerRange = range;
    trigger->Init(f.field);
    return trigger;
}

TEST(DitonateTrigger, FiresOnPlanarReachIncludingTheExactBoundary) {
    struct Case {
        Vector3 report;
        float reportRange;
        float triggerRange;
        bool fires;
    };
    // The trigger stands at (0, -2, 0), so the height differs in each case and must not count. For
    // (3, 0, 4) the planar distance is sqrt(9 + 16) = 5, which still fires; with z = 4.01 it is
    // about 5.008 and does not.
    const Case cases[] = {
        {Vector3(3, 0, 4), 2, 3, true},                                             // exactly 5 = 2 + 3
        {Vector3(3, 0, 4.01f), 2, 3, false},    {Vector3(0, 50, 0), 0.1f, 0, true}, // directly above, any height
        {Vector3(0.25f, 0, 0), 0.25f, 0, true}, {Vector3(0.26f, 0, 0), 0.25f, 0, false},
    };
    for (const Case& c : cases) {
        // A trigger that has fired stays fired, so each case needs a fresh field and trigger.
        PowderFieldFixture f;
        DitonateTrigger* trigger = MakeTrigger(f, Vector3(0, -2, 0), c.triggerRange);
        int raised = 0;
        const Connection kept = trigger->Subscribe([&](bool value) {
            EXPECT_TRUE(value);
            EXPECT_TRUE(trigger->IsTriggered()) << "the flag is set before subscribers hear";
            ++raised;
        });
        f.field->BlowupedInPosition.Raise(c.report, c.reportRange);
        EXPECT_EQ(raised, c.fires ? 1 : 0) << c.report.x << ", " << c.report.z;
        EXPECT_EQ(trigger->IsTriggered(), c.fires);
    }
}

TEST(DitonateTrigger, FiresOnceAndLaterSubscribersAreNotCalled) {
    PowderFieldFixture f;
    DitonateTrigger* trigger = MakeTrigger(f, Vector3(0, 0, 0), 1);
    int early = 0;
    int late = 0;
    const Connection kept2 = trigger->Subscribe([&](bool) { ++early; });
    f.field->BlowupedInPosition.Raise(Vector3(0, 0, 0), 1);
    const Connection kept3 = trigger->Subscribe([&](bool) { ++late; });
    // This report is well within reach too (distance 0 against 1 + 1), so the unchanged counts
    // come from the trigger having fired already.
    f.field->BlowupedInPosition.Raise(Vector3(0, 0, 0), 1);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 0);
}

TEST(DitonateTrigger, BurningPowderFiresATriggerWithinReach) {
    PowderFieldFixture f;
    // The grains lie at x = 0 to 0.6. The last is 0.4 from this trigger, inside 0.3 + 0.2 = 0.5,
    // while the one before it at 0.45 is 0.55 away and falls short. The fire must therefore run
    // the whole trail.
    DitonateTrigger* near = MakeTrigger(f, Vector3(1, 0, 0), 0.2f);
    DitonateTrigger* far = MakeTrigger(f, Vector3(-1.5f, 0, -1.5f), 0.2f);
    std::vector<Vector3> trail;
    for (int i = 0; i <= 4; ++i) {
        trail.push_back(Vector3(0.15f * static_cast<float>(i), 0, 0));
    }
    for (Powder* grain : f.Lay(trail)) {
        ASSERT_NE(grain, nullptr);
    }
    // The range 0.05 is less than the grain spacing 0.15, so the blast covers just the first grain
    // and the rest must catch fire from their neighbours.
    f.field->BlowUpRange(Vector3(0, 0, 0), 0.05f);
    f.Frames(60);
    EXPECT_TRUE(near->IsTriggered()) << "the last grain at 0.6 plus the burn reach 0.3 meets the trigger's 0.2";
    EXPECT_FALSE(far->IsTriggered());
}

TEST(DitonateTrigger, WithoutAFieldOrAfterDestructionItHoldsNoHandler) {
    PowderFieldFixture f;
    SceneObject& o = f.engine.GetScene().CreateObject("Quiet");
    auto* quiet = o.AddComponent<DitonateTrigger>();
    quiet->Init(nullptr);
    const std::size_t handlers = f.field->BlowupedInPosition.Count();
    DitonateTrigger* armed = MakeTrigger(f, Vector3(), 1);
    EXPECT_EQ(f.field->BlowupedInPosition.Count(), handlers + 1);
    // Immediate destruction lets the handler count be compared on the next line, without running a
    // frame.
    f.engine.DestroyImmediate(armed->GetSceneObject());
    EXPECT_EQ(f.field->BlowupedInPosition.Count(), handlers);
    f.field->BlowupedInPosition.Raise(Vector3(), 5);
    EXPECT_FALSE(quiet->IsTriggered());
}

TEST(DetonatingPoint, EveryCallReportsItsPositionAndRange) {
    Engine engine;
    SceneObject& o = engine.GetScene().CreateObject("Point");
    o.GetTransform().SetPosition(Vector3(2, 1, 3));
    auto* point = o.AddComponent<DetonatingPoint>();
    point->detonateRange = 0.7f;
    point->Detonate(); // no subscribers: nothing happens
    std::vector<std::pair<Vector3, float>> heard;
    const Connection kept4 = point->Subscribe([&](Vector3 p, float r) { heard.emplace_back(p, r); });
    point->Detonate();
    point->Detonate();
    // Two entries, not three: the call made before anyone subscribed is not delivered later.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].first, Vector3(2, 1, 3));
    EXPECT_EQ(heard[1].second, 0.7f);
}

} // namespace
} // namespace powder
