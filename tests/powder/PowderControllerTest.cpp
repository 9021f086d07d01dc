#include "engine/assets/AssetDatabase.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"
#include "engine/scene/ProblemSink.h"
#include "powder/PowderTypes.h"
#include "tests/engine/scene/KeptShapes.h"
#include "tests/powder/PowderFieldFixture.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

using testing::PowderFieldFixture;

TEST(PowderController, SpawnRulesAtTheFieldEdgesAndTheMinimumDistance) {
    PowderFieldFixture f; // 4 by 4 chunks of 1: X and Z from -2 to 2
    struct Case {
        Vector3 point;
        bool spawned;
    };
    // The cases run in order on one field, so grains accepted early block later points. The
    // refusals at (0.1, 0, 0) and (0, 5, 0) come from the grain laid at the origin, so reordering
    // the rows changes what they test.
    const Case cases[] = {
        {Vector3(-2, 0, -2), true}, // the lower edges belong to the field
        {Vector3(2, 0, 0), false},  // the upper edge does not
        {Vector3(0, 0, 2), false},      {Vector3(0, 0, 0), true},
        {Vector3(0.1f, 0, 0), false},   // exactly the minimum distance from a grain
        {Vector3(0, 0, 0.1001f), true}, // slightly farther
        {Vector3(0, 5, 0), false},      // directly above a grain, at any height
        {Vector3(-3, 0, 0), false},     // off the field
    };
    for (const Case& c : cases) {
        const std::size_t before = f.GrainCount();
        f.field->SpawnPowderInPoint(c.point, c.point.y);
        EXPECT_EQ(f.GrainCount() > before, c.spawned) << c.point.x << ", " << c.point.y << ", " << c.point.z;
    }
    f.field->SetCanSpawn(false);
    f.field->SpawnPowderInPoint(Vector3(1, 0, 1), 0);
    // Three rows were accepted: (-2, -2), (0, 0) and (0, 0.1001). The point tried here is free and
    // inside the field, so only the gate can refuse it.
    EXPECT_EQ(f.GrainCount(), 3u) << "the gate closed";
}

TEST(PowderController, SpawnedGrainsLieAtTheGivenHeightTurnedAboutTheVertical) {
    PowderFieldFixture f;
    Powder* g = f.Lay({Vector3(0.5f, 0, 0.5f)})[0];
    ASSERT_NE(g, nullptr);
    // The point's own height of 7 must be ignored here, unlike in the two-argument form that Lay
    // uses.
    f.field->SpawnPowderInPoint(Vector3(1.5f, 7, 1.5f));
    const Vector3 drawn = f.Newest()->GetTransform().Position();
    EXPECT_FLOAT_EQ(drawn.y, f.settings.spawnPowderHeight) << "the one-argument form uses the spawn height";
    // A turn about the vertical leaves the up vector as it is; any tilt would move it.
    EXPECT_EQ(g->GetTransform().Rotation() * Vector3::up(), Vector3::up());
    EXPECT_EQ(&g->GetTransform().Parent()->GetSceneObject(), &f.field->GetSceneObject());
    // The reference still names the first grain after a second one has been spawned.
    EXPECT_EQ(f.field->testBlowUpPowder.Get(), g);
}

TEST(PowderController, ClosedGateDrawsNoRandomNumbersForBatches) {
    PowderFieldFixture f;
    f.field->SetCanSpawn(false);
    Random::InitState(5);
    const float expected = Random::value();
    // Seeding again with 5 rewinds the sequence. If either batch call drew even one number before
    // noticing the closed gate, the next value would no longer equal the first of the sequence.
    Random::InitState(5);
    f.field->SpawnRangePowderInPoint(Vector3(0, 0, 0), 1, 1);
    f.field->SpawnQuadPowderInPoint(Vector3(0, 0, 0), Vector2(1, 1), 0, 1);
    EXPECT_EQ(Random::value(), expected);
    EXPECT_EQ(f.GrainCount(), 0u);
}

TEST(PowderController, RangeSpawnLaysASpacedDiscAroundThePoint) {
    PowderFieldFixture f;
    Random::InitState(9);
    f.field->SpawnRangePowderInPoint(Vector3(0.3f, 0, -0.2f), 0.8f, 1);
    std::vector<Vector3> at;
    for (Transform* child : f.field->GetTransform().Children()) {
        at.push_back(child->Position());
    }
    // Guards the loops below, which would pass without checking anything on an empty list.
    ASSERT_GT(at.size(), 20u);
    for (std::size_t i = 0; i < at.size(); ++i) {
        // The range is a diameter: 0.8 gives a reach of 0.4 from the point. Height is left out of
        // the distance, and the small allowance covers float rounding.
        EXPECT_LE((Vector3(at[i].x, 0, at[i].z) - Vector3(0.3f, 0, -0.2f)).magnitude(), 0.4f + 1e-5f);
        for (std::size_t j = i + 1; j < at.size(); ++j) {
            const Vector3 d = at[i] - at[j];
            EXPECT_GT(d.x * d.x + d.z * d.z, 0.1f * 0.1f);
        }
    }
}

// A search visits the chunk holding its point and the chunks next to it, whatever distance is
// asked for. Here the grains at -1.6, 0 and 1.2 fall into chunks 0, 2 and 3, and all three
// searches start in chunk 2, so chunk 0 is not visited.
TEST(PowderController, ChunkSearchSeesNineChunksAndPurgesDestroyedGrains) {
    PowderFieldFixture f(Vector2Int(5, 1), 1);
    // Field X from -2.5 to 2.5; the chunks' borders at -1.5, -0.5, 0.5, 1.5.
    const std::vector<Powder*> grains = f.Lay({Vector3(0, 0, 0), Vector3(1.2f, 0, 0), Vector3(-1.6f, 0, 0)});
    EXPECT_EQ(f.field->FindNeighbors(Vector3(0, 0, 0), 1.5f, false).size(), 2u)
        << "1.2 away in the next chunk is found, 1.6 away two chunks off is not";
    EXPECT_EQ(f.field->FindNeighbors(Vector3(0.45f, 0, 0), 1.5f, false).size(), 2u)
        << "from the chunk's edge, the grain 2.05 away is out of reach anyway";
    EXPECT_EQ(f.field->FindNeighbors(Vector3(-0.45f, 0, 0), 1.5f, false).size(), 1u)
        << "with a distance above the chunk size, a grain 1.15 away two chunks off is missed";
    f.engine.DestroyImmediate(grains[0]->GetSceneObject());
    EXPECT_EQ(f.field->ChunkListSize(2, 0), 1u) << "destroyed grains stay until a search visits";
    // This search has to come between the two size checks, because visiting the chunk is what
    // drops the dead entry.
    EXPECT_TRUE(f.field->FindNeighbors(Vector3(0, 0, 0), 0.5f, false).empty());
    EXPECT_EQ(f.field->ChunkListSize(2, 0), 0u);
}

TEST(PowderController, SearchSeesGrainsWhereTheyAreNowNotWhereTheyWereLaid) {
    PowderFieldFixture f;
    Powder* g = f.Lay({Vector3(0.2f, 0, 0.2f)})[0];
    EXPECT_EQ(f.field->FindNeighbors(Vector3(0.2f, 0, 0.2f), 0.05f, false).size(), 1u);
    g->GetTransform().SetPosition(Vector3(0.6f, 0, 0.2f));
    EXPECT_TRUE(f.field->FindNeighbors(Vector3(0.2f, 0, 0.2f), 0.05f, false).empty());
    EXPECT_EQ(f.field->FindNeighbors(Vector3(0.6f, 0, 0.2f), 0.05f, false).size(), 1u);
    g->GetTransform().SetPosition(Vector3(1.1f, 0, -0.3f)); // drifted out of the chunk it was laid in
    // The point lies in chunk (3, 1), while the grain is still listed in (2, 2). The search finds
    // it because those chunks touch at a corner; the distance is then measured from where the
    // grain is now.
    EXPECT_EQ(f.field->FindNeighbors(Vector3(1.1f, 0, -0.3f), 0.05f, false).size(), 1u);
    EXPECT_EQ(f.field->ChunkListSize(2, 2), 1u) << "it stays listed where it was laid";
}

TEST(PowderController, SearchResultsKeepSpawnOrderWithinEachChunk) {
    PowderFieldFixture f;
    // Laid in an order that runs against the search's cells.
    const std::vector<Powder*> laid =
        f.Lay({Vector3(0.9f, 0, 0.9f), Vector3(0.1f, 0, 0.1f), Vector3(0.6f, 0, 0.2f), Vector3(0.2f, 0, 0.7f)});
    // All four grains share chunk (2, 2) and lie within 0.6 of its middle, the farthest about 0.57
    // away. Comparing whole vectors checks the order as well as the members.
    EXPECT_EQ(f.field->FindNeighbors(Vector3(0.5f, 0, 0.5f), 0.6f, false), laid);
}

TEST(PowderController, SpaceSettingsGoneWithTheirAssetsFolderAreAnErrorNotACrash) {
    RegisterPowderTypes();
    PowderFieldFixture f;
    f.engine.SetAssetsRoot(POWDER_ASSETS_DIR);
    Result<PowderSpaceSettings*> loaded =
        f.engine.Assets().LoadAsset<PowderSpaceSettings>("powder/space_settings.json");
    ASSERT_TRUE(loaded);
    f.field->spaceSettings = loaded.Value();
    const std::vector<Powder*> laid = f.Lay({Vector3(0, 0, 0), Vector3(0.5f, 0, 0)});
    ASSERT_NE(laid[0], nullptr);
    ASSERT_NE(laid[1], nullptr);
    laid[0]->burnTime = 0.1f;

    // Changing the assets folder unloads what the old one held: the field's handle now reads null.
    f.engine.SetAssetsRoot(POWDER_ASSETS_DIR);
    ASSERT_FALSE(f.field->spaceSettings);
    // Capturing starts only after the settings are gone, so the count below covers just the calls
    // that follow.
    LogCapture capture;
    // The gate is open and the points are free and inside the field, which leaves the missing
    // settings as the only ground for refusal.
    f.field->SpawnPowderInPoint(Vector3(1, 0, 1));
    f.field->SpawnPowderInPoint(Vector3(1, 0, -1), 0);
    f.field->SpawnRangePowderInPoint(Vector3(-1, 0, 1));
    f.field->SpawnQuadPowderInPoint(Vector3(-1, 0, -1), Vector2(0.5f, 0.5f), 4);
    // A grain already on the field still burns down; it only spreads no fire.
    f.field->BlowUpRange(Vector3(0, 0, 0), 0.05f);
    f.Frames(20, 0.05f);
    EXPECT_EQ(f.GrainCount(), 1u) << "nothing spawned; the lit grain burnt away, the other untouched";
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u) << "one line for the object and field, not one per call";
    EXPECT_TRUE(capture.Contains(
        "'Field' (PowderController): required reference 'spaceSettings' names an object that no longer exists"));
}

TEST(PowderController, ATrailBurnsEndToEndOneHopPerTickAndReportsEveryBurn) {
    PowderFieldFixture f(Vector2Int(4, 4), 1, 0.1f);
    std::vector<Vector3> trail;
    for (int i = 0; i < 10; ++i) {
        trail.push_back(Vector3(-1 + 0.2f * static_cast<float>(i), 0, 0));
    }
    const std::vector<Powder*> grains = f.Lay(trail);
    for (Powder* g : grains) {
        ASSERT_NE(g, nullptr);
        g->burnTime = 0.1f;
        g->burnNeighborsDelta = 0.5f;
    }
    // The blow-up reports at once, before any frame runs, and carries its own range rather than
    // the grains' burn distance.
    f.field->BlowUpRange(trail[0], 0.05f);
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports[0].range, 0.05f);
    // Frames of 0.05: a grain's burn waits a frame, reaches half its 0.1 s on the next step and reports.
    std::vector<std::size_t> reportsPerFrame;
    // Stops at the eleventh report, or after 40 frames, so a fire that dies out fails the next
    // check instead of looping forever.
    for (int frame = 0; frame < 40 && f.reports.size() < 11; ++frame) {
        const std::size_t before = f.reports.size();
        f.engine.RunFrame(0.05f);
        reportsPerFrame.push_back(f.reports.size() - before);
    }
    ASSERT_EQ(f.reports.size(), 11u) << "one report per grain, after the blow-up's";
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(f.reports[i + 1].position, trail[i]);
        EXPECT_FLOAT_EQ(f.reports[i + 1].range, f.settings.burnUpDistance);
    }
    for (std::size_t n : reportsPerFrame) {
        EXPECT_LE(n, 1u) << "fire never runs more than one hop in a tick";
    }
    // The last grain reports halfway through its burn, so it needs a few more frames to finish and
    // remove itself.
    f.Frames(5, 0.05f);
    EXPECT_EQ(f.GrainCount(), 0u) << "burnt grains remove themselves";
}

TEST(PowderController, BurnHeightLimitAppliesToGrainsButNotToBlowUps) {
    PowderFieldFixture f;
    // Grains 1 and 2 are 0.5 apart on the plane, too far for grain 1 to light grain 2 once it
    // burns itself. The unlit result therefore speaks only for the height limit measured from
    // grain 0.
    const std::vector<Powder*> g =
        f.Lay({Vector3(0, 0, 0), Vector3(0.3f, 0.3f, 0), Vector3(-0.2f, 0.31f, 0), Vector3(1, 3, 1)});
    std::vector<bool> burned(g.size(), false);
    for (std::size_t i = 0; i < g.size(); ++i) {
        ASSERT_NE(g[i], nullptr);
        g[i]->BurnedNeighbors.AddForever([&burned, i](Powder*) { burned[i] = true; });
    }
    g[0]->BlowUp();
    f.Frames(30);
    EXPECT_TRUE(burned[1]) << "exactly the reach and the height limit away: lit";
    EXPECT_FALSE(burned[2]) << "slightly higher than the limit: not lit, however close";

    PowderFieldFixture h;
    Powder* high = h.Lay({Vector3(0.5f, 10, 0.5f)})[0];
    bool highBurned = false;
    high->BurnedNeighbors.AddForever([&highBurned](Powder*) { highBurned = true; });
    // On the plane the grain is 0.1 from the blast and inside its range of 0.2; the ten units of
    // height must not count.
    h.field->BlowUpRange(Vector3(0.5f, 0, 0.6f), 0.2f);
    h.Frames(30);
    EXPECT_TRUE(highBurned) << "a blow-up lights at any height";
}

TEST(PowderController, TheBurnJudgesHeightsWhereTheGrainsAreNow) {
    struct Case {
        float laidAt;
        float movedTo;
        bool lit;
    };
    for (const Case& c : {Case{0, 1, false}, Case{1, 0.2f, true}, Case{0.2f, 0.2f, true}}) {
        PowderFieldFixture f;
        const std::vector<Powder*> g = f.Lay({Vector3(0, 0, 0), Vector3(0.2f, c.laidAt, 0)});
        ASSERT_NE(g[1], nullptr);
        // Searched once before the move, so the search's copies of the positions have been made.
        EXPECT_EQ(f.field->FindNeighbors(Vector3(0, 0, 0), 0.3f, false).size(), 2u);
        g[1]->GetTransform().SetPosition(Vector3(0.2f, c.movedTo, 0));
        bool burned = false;
        g[1]->BurnedNeighbors.AddForever([&burned](Powder*) { burned = true; });
        g[0]->BlowUp();
        f.Frames(30);
        EXPECT_EQ(burned, c.lit) << "laid at height " << c.laidAt << ", moved to " << c.movedTo;
    }
}

TEST(PowderController, BlowUpOffTheFieldLightsAndReportsNothing) {
    PowderFieldFixture f;
    Powder* g = f.Lay({Vector3(1.95f, 0, 0)})[0];
    // The grain is only 0.1 away, well within the range of 1, but the blast's centre is past the
    // upper edge at 2.
    f.field->BlowUpRange(Vector3(2.05f, 0, 0), 1);
    f.Frames(10);
    EXPECT_TRUE(f.reports.empty());
    EXPECT_FALSE(g->isBurned);
}

TEST(PowderController, ClearDestroysTheFieldGrainsAndLetsSpawnsBackIn) {
    PowderFieldFixture f;
    f.Lay({Vector3(0, 0, 0), Vector3(1, 0, 1)});
    auto space = std::make_shared<PowderAdditionalSpace>();
    f.field->AddPowderAdditionalSpace(space);
    f.field->Clear();
    EXPECT_TRUE(f.field->PowderAdditionalSpaces().empty());
    // Searches come up empty straight after Clear; the objects are counted only once a frame has
    // run.
    EXPECT_TRUE(f.field->FindNeighbors(Vector3(0, 0, 0), 1, true).empty());
    f.Frames(1);
    EXPECT_EQ(f.GrainCount(), 0u);
    // The same spot held a grain before, so a leftover chunk entry would refuse this one for being
    // too close.
    EXPECT_NE(f.Lay({Vector3(0, 0, 0)})[0], nullptr);
}

TEST(PowderController, CarriedGrainsAreSearchedFirstAndOffTheFieldToo) {
    PowderFieldFixture f;
    auto space = std::make_shared<PowderAdditionalSpace>();
    f.field->AddPowderAdditionalSpace(space);
    const std::vector<Powder*> g = f.Lay({Vector3(1.9f, 0, 0), Vector3(1.5f, 0, 0)});
    space->AddPowder(*g[0]); // adopted: leaves its chunk
    EXPECT_EQ(f.field->ChunkListSize(3, 2), 1u);
    g[0]->GetTransform().SetPosition(Vector3(2.3f, 0, 0)); // carried off the field
    // Both grains are 0.4 from the point, so distance cannot decide the order: the carried one
    // leads because carried grains are searched before the chunks.
    const std::vector<Powder*> both = f.field->FindNeighbors(Vector3(1.9f, 0, 0), 0.5f, true);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], g[0]);
    EXPECT_EQ(f.field->FindNeighbors(Vector3(2.3f, 0, 0), 0.1f, true), std::vector<Powder*>{g[0]});
    // With the last argument false, carried grains are left out, and no chunk covers this point.
    EXPECT_TRUE(f.field->FindNeighbors(Vector3(2.3f, 0, 0), 0.1f, false).empty());
}

TEST(PowderController, ASpaceRegisteredTwiceReportsTwice) {
    PowderFieldFixture f;
    auto space = std::make_shared<PowderAdditionalSpace>();
    f.field->AddPowderAdditionalSpace(space);
    f.field->AddPowderAdditionalSpace(space);
    // One blast is passed on once per registration, so callers must not register a space twice if
    // they want single reports.
    space->BlowupedInPosition.Raise(Vector3(1, 0, 1), 0.3f);
    EXPECT_EQ(f.reports.size(), 2u);
}

TEST(PowderController, ItsCheckAreaIsTheGroundItSpawnsOn) {
    PowderFieldFixture f(Vector2Int(4, 6));
    f.field->GetTransform().SetPosition(Vector3(1, 0.25f, 2));
    const ProblemSink::Area area = f.field->CheckArea();
    EXPECT_EQ(area.Text(), "the powder field (x -1 to 3, z -1 to 5)");
    for (const Vector3 p : {Vector3(-1, 0, -1), Vector3(2.99f, 0, 4.99f), Vector3(3, 0, 0), Vector3(0, 0, 5),
                            Vector3(-1.01f, 0, 0), Vector3(0, 9, 0)}) {
        EXPECT_EQ(area.Contains(p.x, p.z), f.field->IntoTheField(p)) << p.x << ", " << p.z;
    }
}

TEST(PowderController, DrawsItsBoundsAtItsHeight) {
    PowderFieldFixture f(Vector2Int(4, 6));
    f.field->GetTransform().SetPosition(Vector3(1, 0.25f, 2));
    testing::KeptShapes shapes;
    shapes.DrawTree(f.field->GetSceneObject());
    const std::vector<testing::KeptShapes::Kept> bounds = shapes.Of(DebugShapes::boundsColor);
    ASSERT_EQ(bounds.size(), 4u);
    const Vector3 corners[4] = {Vector3(-1, 0.25f, -1), Vector3(3, 0.25f, -1), Vector3(3, 0.25f, 5),
                                Vector3(-1, 0.25f, 5)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bounds[static_cast<std::size_t>(i)].start, corners[i]);
        EXPECT_EQ(bounds[static_cast<std::size_t>(i)].end, corners[(i + 1) % 4]);
    }
}

} // namespace
} // namespace powder
