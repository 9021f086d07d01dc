/*
 * Tests a PowderAdditionalSpace on its own: which grains it takes in, which it refuses, and which
 * it sets alight. LoneSpace builds a space with the field's settings but does not tell the field
 * about it, so effects of the space can be told apart from those of the field. Grains are first
 * laid on the field, then moved into place and handed over with AddPowder. A refused grain is
 * destroyed at the end of the frame, so tests follow it through a Ref and not through its raw
 * pointer.
 */
#include "powder/PowderAdditionalSpace.h"

#include "tests/powder/PowderFieldFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace powder {
namespace {

using testing::PowderFieldFixture;

/// A space that the field does not know of, with the field's settings: it alone acts on what it adopts.
struct LoneSpace {
    // Declared before the space so that it is destroyed after it: the space is given a pointer to
    // this fixture's settings.
    PowderFieldFixture f;
    std::shared_ptr<PowderAdditionalSpace> space = std::make_shared<PowderAdditionalSpace>();
    std::vector<Powder*> added;
    int laid = 0;

    LoneSpace() {
        space->InitSpaceSettings(&f.settings);
        // The handler captures `this`, so a LoneSpace must stay where it was built and not be
        // copied or moved.
        space->PowderAdded.AddForever([this](Powder* p) { added.push_back(p); });
    }
    /// A grain laid on the field away from the others, then put at `at`.
    Powder* GrainAt(const Vector3& at) {
        // Successive grains start at x = -1.5, -1.3, -1.1 and so on. The gap of 0.2 is wider than
        // the minimum distance of 0.1, so they do not crowd one another before they are moved.
        Powder* g = f.Lay({Vector3(-1.5f + 0.2f * static_cast<float>(laid++), 0, -1.5f)})[0];
        g->GetTransform().SetPosition(at);
        return g;
    }
};

TEST(PowderAdditionalSpace, PowdersDropsDestroyedGrainsAndHandsOutACopy) {
    LoneSpace s;
    const std::vector<Powder*> g = {s.GrainAt(Vector3(0, 0, 0)), s.GrainAt(Vector3(0.5f, 0, 0)),
                                    s.GrainAt(Vector3(1, 0, 0))};
    for (Powder* p : g) {
        s.space->AddPowder(*p);
    }
    EXPECT_EQ(s.added, g);
    // The test does not tell the space about this; the list returned next must leave the dead
    // grain out by itself.
    s.f.engine.DestroyImmediate(g[1]->GetSceneObject());
    std::vector<Powder*> copy = s.space->Powders();
    EXPECT_EQ(copy, (std::vector<Powder*>{g[0], g[2]}));
    copy.clear();
    // Still two after the copy was cleared: callers cannot change the space through the returned
    // vector.
    EXPECT_EQ(s.space->Powders().size(), 2u);
}

TEST(PowderAdditionalSpace, RefusesGrainsWithinTheMinimumPlanarDistanceOfACarriedOne) {
    struct Case {
        const char* name;
        Vector3 at;
        bool kept;
    };
    // The limit is inclusive and ignores height: 0.1 is refused, 0.1001 is kept, and a grain 5
    // above has planar distance 0 and is refused.
    const Case cases[] = {
        {"exactly the minimum distance", Vector3(0.1f, 0, 0), false},
        {"slightly farther", Vector3(0, 0, 0.1001f), true},
        {"directly above, far up", Vector3(0, 5, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoneSpace s;
        Powder* carried = s.GrainAt(Vector3(0, 0, 0));
        s.space->AddPowder(*carried);
        Powder* next = s.GrainAt(c.at);
        const Ref<Powder> handle(next);
        s.space->AddPowder(*next);
        EXPECT_EQ(s.added.size(), c.kept ? 2u : 1u);
        EXPECT_EQ(s.space->Powders().size(), c.kept ? 2u : 1u);
        EXPECT_TRUE(handle) << "a refused grain goes only at the end of the frame";
        s.f.Frames(1);
        EXPECT_EQ(static_cast<bool>(handle), c.kept);
    }
}

TEST(PowderAdditionalSpace, GrainHandedOverAgainFindsItselfAndIsRefused) {
    LoneSpace s;
    Powder* grain = s.GrainAt(Vector3(0, 0, 0));
    const Ref<Powder> handle(grain);
    s.space->AddPowder(*grain);
    // The grain is already carried, so it is at distance 0 from a carried grain, itself, and is
    // refused like any grain that is too close. Handing a grain over twice therefore destroys it.
    s.space->AddPowder(*grain);
    EXPECT_EQ(s.added.size(), 1u);
    s.f.Frames(1);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(s.space->Powders().empty());
}

TEST(PowderAdditionalSpace, BurnNeighborsLightsItsOwnGrainsWithinReachAndHeightThenReports) {
    LoneSpace s; // burn reach 0.3, height limit 0.3
    struct Case {
        Vector3 at;
        bool lit;
    };
    // Reach is planar and height is a separate limit: (0, 0.3, 0.2) is 0.2 away and 0.3 up, so it
    // is lit, while (0, -0.31, -0.2) is just as near but too low. The grains are at least 0.2
    // apart in plan, so the space refuses none of them.
    const Case cases[] = {
        {Vector3(0.3f, 0, 0), true},        // exactly the reach
        {Vector3(0, 0.3f, 0.2f), true},     // exactly the height limit
        {Vector3(0, -0.31f, -0.2f), false}, // too low
        {Vector3(-0.31f, 0, 0), false},     // too far
    };
    Powder* burning = s.GrainAt(Vector3(0, 0, 0));
    s.space->AddPowder(*burning);
    std::vector<Powder*> grains;
    for (const Case& c : cases) {
        grains.push_back(s.GrainAt(c.at));
        s.space->AddPowder(*grains.back());
    }
    Powder* outside = s.GrainAt(Vector3(0.1f, 0, 0.1f)); // on the field only: not the space's to light
    std::vector<PowderFieldFixture::Report> reports;
    s.space->BlowupedInPosition.AddForever([&](Vector3 p, float r) { reports.push_back({p, r}); });
    // No frame runs before the checks, so they show what this one call lit, before the fire could
    // spread further.
    s.space->BurnNeighbors(burning);
    for (std::size_t i = 0; i < grains.size(); ++i) {
        EXPECT_EQ(grains[i]->burnCoroutine.IsRunning(), cases[i].lit) << i;
    }
    EXPECT_FALSE(burning->burnCoroutine.IsRunning()) << "not itself";
    EXPECT_FALSE(outside->burnCoroutine.IsRunning());
    // One report for the whole call, at the burning grain's position, however many neighbours were
    // lit.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].position, burning->GetTransform().Position());
    EXPECT_EQ(reports[0].range, s.f.settings.burnUpDistance);
    EXPECT_TRUE(s.f.reports.empty()) << "the field does not know this space";
}

TEST(PowderAdditionalSpace, GrainsOutlivingTheirSpaceBurnWithoutIt) {
    LoneSpace s;
    Powder* grain = s.GrainAt(Vector3(0, 0, 0));
    const Ref<Powder> handle(grain);
    s.space->AddPowder(*grain);
    // Drops the test's reference while the grain lives on, so the burn below must work without the
    // space.
    s.space.reset();
    grain->BlowUp();
    s.f.Frames(30);
    EXPECT_FALSE(handle);
    EXPECT_EQ(s.f.reports.size(), 1u) << "the field's report alone";
}

} // namespace
} // namespace powder
