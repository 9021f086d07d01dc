/*
 * Follows a single grain through its burn: lighting, growth, colour, the one report at its
 * threshold and its removal. Most tests use LoneGrain, which lights nothing itself; the test calls
 * BlowUp and then BurnOut to step frames until the grain is gone. Progress is elapsed time over
 * burnTime, after one frame of waiting, so the step sizes are picked to land on exact fractions.
 */
#include "tests/powder/PowderFieldFixture.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

using testing::PowderFieldFixture;

/// A lone grain on a field, with a count of its reports.
struct LoneGrain {
    PowderFieldFixture f;
    Powder* grain = nullptr;
    int reports = 0;
    // Holds the X scale after each frame the grain survived; entry 0 belongs to the waiting frame.
    std::vector<float> sizes;

    LoneGrain(float burnTime, float delta) {
        grain = f.Lay({Vector3(0.5f, 0, 0.5f)})[0];
        grain->burnTime = burnTime;
        grain->burnNeighborsDelta = delta;
        // The curve gives 1 + 2t, so progress 0.25 means a factor of 1.5 and progress 0.5 a factor
        // of 2.
        grain->sizeChange = AnimationCurve::Linear(0, 1, 1, 3);
        // The listener keeps this pointer, so a LoneGrain must stay where it was built.
        grain->BurnedNeighbors.AddForever([this](Powder*) { ++reports; });
    }
    /// Runs frames until the grain is gone (or a limit), noting its size after each.
    int BurnOut(float dt) {
        // The handle turns null when the grain is destroyed, which the raw pointer cannot show. It
        // is tested again after each frame because that frame may have removed the grain.
        const Ref<Powder> handle(grain);
        int frames = 0;
        while (handle && frames < 100) {
            f.engine.RunFrame(dt);
            ++frames;
            if (handle) {
                sizes.push_back(grain->GetTransform().LocalScale().x);
            }
        }
        return frames;
    }
};

TEST(Powder, ReportsOnceAtItsThresholdAndRemovesItselfAtTheEnd) {
    struct Case {
        float delta;
        int reports;
    };
    // Progress ends at 1, so a threshold of 1 is still reached while 1.5 never is; the grain
    // vanishes either way.
    for (const Case c : {Case{0, 1}, Case{0.5f, 1}, Case{1, 1}, Case{1.5f, 0}}) {
        LoneGrain g(0.1f, c.delta);
        bool burnedWhenReported = false;
        g.grain->BurnedNeighbors.AddForever([&](Powder* p) { burnedWhenReported = p->isBurned && !p->CanBurn(); });
        g.grain->BlowUp();
        g.BurnOut(0.025f);
        EXPECT_EQ(g.reports, c.reports) << "threshold " << c.delta;
        EXPECT_EQ(burnedWhenReported, c.reports == 1) << "the flag is set before the report";
        EXPECT_EQ(g.f.GrainCount(), 0u);
    }
}

TEST(Powder, BurnGrowsTheGrainAlongItsCurveFromItsStartSize) {
    LoneGrain g(0.1f, 0.5f);
    g.grain->GetTransform().SetLocalScale(Vector3(2, 5, 7));
    g.grain->BlowUp();
    g.BurnOut(0.025f);
    // Frames: the initial wait, then progress 0.25, 0.5, 0.75, 1; the last is followed by destruction.
    ASSERT_GE(g.sizes.size(), 4u);
    EXPECT_FLOAT_EQ(g.sizes[1], 2 * 1.5f);
    EXPECT_FLOAT_EQ(g.sizes[2], 2 * 2.0f);
    EXPECT_FLOAT_EQ(g.sizes[3], 2 * 2.5f);
}

TEST(Powder, ZeroBurnTimeVanishesWithoutChangeOrReport) {
    LoneGrain g(0, 0);
    g.grain->GetTransform().SetLocalScale(Vector3(2, 2, 2));
    g.grain->BlowUp();
    g.BurnOut(0.02f);
    // A threshold of 0 reports in a normal burn, but with no burn time there is no progress step
    // to report from.
    EXPECT_EQ(g.reports, 0);
    for (float s : g.sizes) {
        EXPECT_EQ(s, 2);
    }
    EXPECT_EQ(g.f.GrainCount(), 0u);
}

TEST(Powder, LightingTwiceOrFromItsOwnReportStartsOneBurn) {
    LoneGrain g(0.1f, 0.5f);
    g.grain->BurnedNeighbors.AddForever([](Powder* p) { p->BlowUp(); });
    g.grain->BlowUp();
    const Routine first = g.grain->burnCoroutine;
    g.grain->BlowUp();
    EXPECT_EQ(g.grain->burnCoroutine, first);
    g.BurnOut(0.025f);
    EXPECT_EQ(g.reports, 1);
}

TEST(Powder, CanBurnGatesLightingButNotABurnUnderWay) {
    LoneGrain g(0.1f, 0.5f);
    g.grain->SetCanBurn(false);
    // A refused lighting is not remembered: opening the gate later does not start it.
    g.grain->BlowUp();
    g.f.Frames(10);
    EXPECT_EQ(g.reports, 0);
    EXPECT_EQ(g.f.GrainCount(), 1u);
    g.grain->SetCanBurn(true);
    g.f.Frames(2);
    EXPECT_EQ(g.reports, 0) << "only a later BlowUp lights it";
    g.grain->BlowUp();
    g.grain->SetCanBurn(false); // already burning: it burns on
    g.BurnOut(0.025f);
    EXPECT_EQ(g.reports, 1);
}

TEST(Powder, AGrainDestroyedBeforeItsThresholdStopsTheFire) {
    PowderFieldFixture f;
    const std::vector<Powder*> g = f.Lay({Vector3(0, 0, 0), Vector3(0.2f, 0, 0)});
    g[0]->BlowUp();
    // The neighbour is close enough to catch fire, so the grain has to go before its progress
    // reaches the threshold.
    f.engine.RunFrame(0.02f); // the burn's first wait
    f.engine.Destroy(g[0]->GetSceneObject());
    f.Frames(30);
    EXPECT_FALSE(g[1]->isBurned);
    EXPECT_TRUE(f.reports.empty());
    EXPECT_EQ(f.engine.Scheduler().RunningCount(), 0u) << "the burn routine went with its grain";
}

TEST(Powder, BurnColoursTheGrainsOwnMaterial) {
    PowderFieldFixture f;
    SceneObject& t = f.grain->GetSceneObject();
    // The renderer goes on the template before any grain is laid, because the grains are made from
    // it.
    auto* renderer = t.AddComponent<MeshRenderer>();
    f.grain->renderer = renderer;
    f.grain->statick = Color(1, 1, 1, 1);
    f.grain->berned = Color(0, 0, 0, 1);
    const std::vector<Powder*> g = f.Lay({Vector3(0, 0, 0), Vector3(1, 0, 1)});
    g[0]->burnTime = 0.1f;
    g[0]->BlowUp();
    f.Frames(3, 0.025f); // wait, 0.25, 0.5
    // Progress 0.5 lies midway between statick and berned: each colour channel goes from 1 to 0.5
    // and alpha stays 1.
    EXPECT_EQ(g[0]->renderer->material().color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(g[1]->renderer->sharedMaterial().color, Color::white()) << "the shared material is untouched";
}

} // namespace
} // namespace powder
