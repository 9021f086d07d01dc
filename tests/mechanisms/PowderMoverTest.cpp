#include "mechanisms/PowderMover.h"

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "mechanisms/CollisionEvent.h"
#include "mechanisms/MechanismsTypes.h"
#include "tests/engine/scene/DataCheckTree.h"
#include "tests/mechanisms/PowderPhysicsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace powder {
namespace {

using testing::PowderPhysicsFixture;

/// Frames for a grain laid at the spawn height (0.6) to come down onto a platform at height 0.
constexpr int landing = 30;

/// The bundled mover: a kinematic platform (2 by 0.2 by 1) whose top is at 0.1 above the mover, a container on
/// it, and a shelter over the platform's quarter from x 0.5 to 1.
struct MoverRig {
    PowderMover* mover = nullptr;
    Transform* platform = nullptr;
    Transform* container = nullptr;

    PowderAdditionalSpace& Space() const { return *mover->PowderSpace(); }
    std::vector<Powder*> Carried() const { return mover->PowderSpace()->Powders(); }
    bool Carries(const Powder* grain) const {
        const std::vector<Powder*> carried = Carried();
        return std::find(carried.begin(), carried.end(), grain) != carried.end();
    }
};

// Gives back a rig of null pointers when the template does not load, which tests check before
// going on. The platform is found by its child's name, and the container comes from the mover's
// own field.
MoverRig AddMover(PowderPhysicsFixture& f, const Vector3& at, bool registered = true) {
    MoverRig rig;
    SceneObject* moverTemplate = f.Template("powder/powder_mover.json");
    if (moverTemplate == nullptr) {
        return rig;
    }
    SceneObject& copy = f.engine.Instantiate(*moverTemplate, nullptr, at);
    rig.mover = copy.GetComponent<PowderMover>();
    rig.platform = copy.GetTransform().Find("Platform");
    rig.container = rig.mover->containerForPowder.Get();
    if (registered) {
        // As the level wiring does, right after the level is created.
        f.field->AddPowderAdditionalSpace(rig.mover->PowderSpace());
    }
    return rig;
}

/// Slides the platform by `delta` over `frames` frames, as a moving object does.
void MovePlatform(PowderPhysicsFixture& f, const MoverRig& rig, const Vector3& delta, int frames) {
    for (int i = 0; i < frames; ++i) {
        // Equal steps, with a frame run after each, let the grains follow; 1.5 over 60 frames is
        // 0.025 a frame.
        rig.platform->SetPosition(rig.platform->Position() + delta * (1.0f / static_cast<float>(frames)));
        f.Frames(1);
    }
}

/// What the mover had done by the time each contact with its surface had been handled.
struct ContactProbe {
    // Parent and state are copied inside the handler because a refused grain is gone by the time
    // the test looks. The Ref can still be compared and tested then.
    struct Seen {
        Ref<Powder> grain;
        Transform* parent;
        bool destroying;
    };
    std::vector<Seen> seen;

    explicit ContactProbe(const MoverRig& rig) {
        // Added after the mover's own handler, so it runs after it.
        rig.mover->moveCollider->CollisionEnter.AddForever([this](const Collision& contact) {
            Powder* grain = contact.GetSceneObject().GetComponent<Powder>();
            seen.push_back(
                {grain, contact.GetSceneObject().GetTransform().Parent(), contact.GetSceneObject().IsDestroying()});
        });
    }
};

TEST(PowderMover, GrainLandingOnTheSurfaceIsAdoptedReparentedAndCarried) {
    PowderPhysicsFixture f;
    MoverRig rig = AddMover(f, Vector3(0, 0, 0));
    ASSERT_NE(rig.mover, nullptr);
    ASSERT_NE(rig.container, nullptr);
    std::vector<Powder*> announced;
    rig.Space().PowderAdded.AddForever([&](Powder* p) { announced.push_back(p); });
    Powder* grain = f.Drop(Vector3(-0.5f, 0.6f, 0.2f));
    ASSERT_NE(grain, nullptr);
    const Ref<Powder> handle(grain);
    const Vector2Int chunk = f.field->ChunkFromPosition(grain->GetTransform().Position());
    f.Frames(5);
    EXPECT_FALSE(rig.Carries(grain)) << "still falling";
    EXPECT_EQ(f.field->ChunkListSize(chunk.x, chunk.y), 1u);

    f.Frames(landing);
    ASSERT_TRUE(handle);
    EXPECT_EQ(rig.Carried(), std::vector<Powder*>{grain});
    EXPECT_EQ(announced, std::vector<Powder*>{grain});
    EXPECT_EQ(grain->GetTransform().Parent(), rig.container);
    const Vector3 landed = grain->GetTransform().Position();
    EXPECT_NEAR(landed.x, -0.5f, 1e-4f);
    EXPECT_NEAR(landed.y, 0.15f, 0.01f) << "resting on the platform's top";
    EXPECT_EQ(f.field->ChunkListSize(chunk.x, chunk.y), 0u) << "taken out of its chunk";
    EXPECT_TRUE(f.field->FindNeighbors(landed, 0.05f, false).empty()) << "the chunks no longer see it";
    EXPECT_EQ(f.field->FindNeighbors(landed, 0.05f, true), std::vector<Powder*>{grain}) << "the space does";

    MovePlatform(f, rig, Vector3(1.5f, 0, -0.5f), 60);
    f.Frames(100);
    ASSERT_TRUE(handle) << "carried, not pushed off and not handed over again";
    const Vector3 carried = grain->GetTransform().Position();
    EXPECT_NEAR(carried.x, 1.0f, 0.01f);
    EXPECT_NEAR(carried.y, 0.15f, 0.01f);
    EXPECT_NEAR(carried.z, -0.3f, 0.01f);
    EXPECT_EQ(rig.Carried(), std::vector<Powder*>{grain});
    EXPECT_EQ(f.field->FindNeighbors(carried, 0.05f, true), std::vector<Powder*>{grain});
    EXPECT_TRUE(f.field->FindNeighbors(carried, 0.05f, false).empty());
}

TEST(PowderMover, BodiesWithoutAGrainAreIgnored) {
    PowderPhysicsFixture f;
    MoverRig rig = AddMover(f, Vector3(0, 0, 0));
    ASSERT_NE(rig.mover, nullptr);
    SceneObject& pebble = f.engine.GetScene().CreateObject("Pebble");
    pebble.GetTransform().SetPosition(Vector3(0, 0.6f, 0));
    pebble.AddComponent<Rigidbody>();
    pebble.AddComponent<SphereCollider>()->SetRadius(0.05f);
    ContactProbe probe(rig);
    f.Frames(landing);
    // Without this check an empty space would also pass if the pebble had missed the platform.
    EXPECT_EQ(probe.seen.size(), 1u) << "it did land on the surface";
    EXPECT_TRUE(rig.Carried().empty());
    EXPECT_EQ(pebble.GetTransform().Parent(), nullptr);
}

TEST(PowderMover, GrainLandingTooCloseToACarriedOneIsDestroyedAtTheEndOfTheFrame) {
    struct Case {
        const char* name;
        float offset; // along X from the carried grain
        bool kept;
    };
    // The minimum itself is refused, so the limit is inclusive: 0.1 goes and 0.1001 stays.
    const Case cases[] = {
        {"exactly the minimum distance", 0.1f, false},
        {"slightly farther", 0.1001f, true},
        {"directly above it", 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowderPhysicsFixture f;
        MoverRig rig = AddMover(f, Vector3(0, 0, 0));
        ASSERT_NE(rig.mover, nullptr);
        ASSERT_EQ(f.settings->minPowderSpawnDistance, 0.1f);
        Powder* first = f.Drop(Vector3(0, 0.6f, 0));
        ASSERT_NE(first, nullptr);
        f.Frames(landing);
        ASSERT_TRUE(rig.Carries(first));
        ContactProbe probe(rig);
        // The field lets it in: the carried grain is no longer in its chunks.
        Powder* second = f.Drop(Vector3(c.offset, 0.6f, 0));
        ASSERT_NE(second, nullptr);
        const Ref<Powder> handle(second);
        f.Frames(landing);
        ASSERT_EQ(probe.seen.size(), 1u);
        EXPECT_EQ(probe.seen[0].grain, handle);
        EXPECT_EQ(probe.seen[0].parent, rig.container) << "re-parented, kept or not";
        // Destroying only marks the grain during the contact, which is why its parent can still be
        // read here; the handle turns false once the frame has ended.
        EXPECT_EQ(probe.seen[0].destroying, !c.kept) << "refused grains go only at the end of the frame";
        EXPECT_EQ(static_cast<bool>(handle), c.kept);
        EXPECT_EQ(rig.Carried().size(), c.kept ? 2u : 1u);
        EXPECT_TRUE(rig.Carries(first));
    }
}

TEST(PowderMover, CarriedGrainThatTouchesTheSurfaceAgainIsDestroyed) {
    PowderPhysicsFixture f;
    MoverRig rig = AddMover(f, Vector3(0, 0, 0));
    ASSERT_NE(rig.mover, nullptr);
    Powder* grain = f.Drop(Vector3(0.2f, 0.6f, 0));
    ASSERT_NE(grain, nullptr);
    const Ref<Powder> handle(grain);
    f.Frames(landing);
    ASSERT_TRUE(rig.Carries(grain));
    // Tossed up; it comes down where it already is in the list, at distance 0 from itself.
    grain->GetSceneObject().GetComponent<Rigidbody>()->SetPosition(Vector3(0.2f, 0.8f, 0));
    f.Frames(landing);
    // The distance check does not leave out the newcomer itself, so 0 is below the minimum of 0.1
    // and the grain counts as too close. Its destruction also takes it off the list.
    EXPECT_FALSE(handle);
    EXPECT_TRUE(rig.Carried().empty());
}

TEST(PowderMover, CarriedGrainsBurnTogetherAndEachBurnIsReportedTwice) {
    PowderPhysicsFixture f;
    MoverRig rig = AddMover(f, Vector3(0, 0, 0));
    ASSERT_NE(rig.mover, nullptr);
    const Vector3 at[] = {Vector3(-0.3f, 0.6f, 0), Vector3(-0.05f, 0.6f, 0), Vector3(-0.65f, 0.6f, 0.05f)};
    std::vector<Ref<Powder>> grains;
    for (const Vector3& p : at) {
        Powder* g = f.Drop(p);
        ASSERT_NE(g, nullptr);
        grains.emplace_back(g);
    }
    f.Frames(landing);
    ASSERT_EQ(rig.Carried().size(), 3u);
    // Carried off the field's lower X edge (-4): the field's chunks play no part any more.
    MovePlatform(f, rig, Vector3(-4.5f, 0, 0), 50);
    ASSERT_EQ(rig.Carried().size(), 3u);
    const Vector3 lit = grains[0]->GetTransform().Position();
    const Vector3 near = grains[1]->GetTransform().Position();
    ASSERT_FALSE(f.field->IntoTheField(lit));
    int fromSpace = 0;
    rig.Space().BlowupedInPosition.AddForever([&](Vector3, float range) {
        EXPECT_EQ(range, f.settings->burnUpDistance);
        ++fromSpace;
    });
    f.reports.clear();
    grains[0]->BlowUp();
    f.Frames(40);
    EXPECT_FALSE(grains[0]) << "burnt out";
    EXPECT_FALSE(grains[1]) << "0.25 away: lit and burnt out";
    EXPECT_TRUE(grains[2] && !grains[2]->isBurned) << "0.35 away from the first, 0.6 from the second";
    EXPECT_EQ(f.ReportsAt(lit), 2) << "the field's own report, then the space's passed on";
    EXPECT_EQ(f.ReportsAt(near), 2);
    EXPECT_EQ(fromSpace, 2);
    EXPECT_EQ(f.reports.size(), 4u);
}

// The shelter stays with the mover while the platform slides beneath it. The neighbour's fire at
// 0.25 and a direct blast at the hidden grain's own position must both fail, and the same blast
// must work once the platform has carried the grain from X 0.6 to -0.6.
TEST(PowderMover, GrainInTheShelterCannotBeLitUntilItLeaves) {
    PowderPhysicsFixture f;
    MoverRig rig = AddMover(f, Vector3(0, 0, 0));
    ASSERT_NE(rig.mover, nullptr);
    Powder* hidden = f.Drop(Vector3(0.6f, 0.6f, 0)); // under the shelter, from x 0.5
    Powder* open = f.Drop(Vector3(0.35f, 0.6f, 0));  // 0.25 away, outside it
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(open, nullptr);
    const Ref<Powder> hiddenHandle(hidden);
    const Ref<Powder> openHandle(open);
    f.Frames(landing);
    ASSERT_EQ(rig.Carried().size(), 2u);
    EXPECT_FALSE(hidden->CanBurn());
    EXPECT_TRUE(open->CanBurn());

    open->BlowUp();
    f.field->BlowUpRange(hidden->GetTransform().Position(), 0.05f);
    f.Frames(40);
    EXPECT_FALSE(openHandle) << "burnt out beside it";
    ASSERT_TRUE(hiddenHandle);
    EXPECT_FALSE(hidden->isBurned);
    EXPECT_EQ(hidden->burnCoroutine, Routine()) << "never lit";

    // The platform carries it out from under the shelter.
    MovePlatform(f, rig, Vector3(-1.2f, 0, 0), 40);
    ASSERT_TRUE(hiddenHandle);
    EXPECT_TRUE(hidden->CanBurn());
    f.field->BlowUpRange(hidden->GetTransform().Position(), 0.05f);
    f.Frames(40);
    EXPECT_FALSE(hiddenHandle) << "lit once out in the open";
}

// CanBurn decides only whether a grain may be lit, not whether a burn goes on. The grain is lit at
// X 0.3 and moved into the shelter at 0.7 in three frames.
TEST(PowderMover, GrainAlreadyBurningWhenItEntersTheShelterBurnsOn) {
    PowderPhysicsFixture f;
    MoverRig rig = AddMover(f, Vector3(0, 0, 0));
    ASSERT_NE(rig.mover, nullptr);
    Powder* grain = f.Drop(Vector3(0.3f, 0.6f, 0));
    ASSERT_NE(grain, nullptr);
    const Vector3 start = grain->GetTransform().Position();
    f.Frames(landing);
    ASSERT_TRUE(rig.Carries(grain));
    grain->BlowUp();
    // Into the shelter well before the burn reaches its threshold.
    MovePlatform(f, rig, Vector3(0.4f, 0, 0), 3);
    EXPECT_FALSE(grain->CanBurn());
    EXPECT_FALSE(grain->isBurned);
    f.Frames(40);
    EXPECT_EQ(f.reports.size(), 2u) << "burnt and reported as usual";
    // The report gives the place where the grain burnt out, 0.7, not where it was lit.
    EXPECT_NEAR(f.reports[0].position.x, start.x + 0.4f, 0.01f);
}

TEST(PowderMover, TwoMoversPassFireWithinReachAndHeight) {
    struct Case {
        const char* name;
        float secondHeight;
        bool lit;
    };
    const Case cases[] = {
        {"side by side", 0, true},
        {"the second too high", 0.35f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowderPhysicsFixture f;
        // Each platform is 1 deep, so the first ends at Z -0.1 and the second begins at 0.1. The
        // grains at -0.12 and 0.12 land just inside those edges, 0.24 apart, close enough to light
        // when level.
        MoverRig first = AddMover(f, Vector3(0, 0, -0.6f));
        MoverRig second = AddMover(f, Vector3(0, c.secondHeight, 0.6f));
        ASSERT_NE(first.mover, nullptr);
        ASSERT_NE(second.mover, nullptr);
        Powder* a = f.Drop(Vector3(0, 0.6f, -0.12f));
        // Dropped from higher so that it starts well above the raised platform too, whose top is
        // at 0.45; the longer fall needs more than the usual landing time.
        Powder* b = f.Drop(Vector3(0, 1.0f, 0.12f));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        const Ref<Powder> bHandle(b);
        f.Frames(2 * landing);
        ASSERT_EQ(first.Carried(), std::vector<Powder*>{a});
        ASSERT_EQ(second.Carried(), std::vector<Powder*>{b});
        a->BlowUp();
        f.Frames(40);
        // The handle is tested first, so a grain that has already burnt out is not dereferenced.
        EXPECT_EQ(!bHandle || b->isBurned, c.lit);
    }
}

TEST(PowderMover, WithoutRelaysItNeitherAdoptsNorHides) {
    PowderPhysicsFixture f;
    SceneObject* moverTemplate = f.Template("powder/powder_mover.json");
    ASSERT_NE(moverTemplate, nullptr);
    // Copied inactive, so its fields can be cleared before it is created.
    moverTemplate->SetActive(false);
    SceneObject& copy = f.engine.Instantiate(*moverTemplate, nullptr);
    // Switched back at once, so that only the copy stays inactive.
    moverTemplate->SetActive(true);
    auto* mover = copy.GetComponent<PowderMover>();
    ASSERT_NE(mover->PowderSpace(), nullptr) << "there before the mover is awake";
    mover->moveCollider = nullptr;
    mover->hideCollider = nullptr;
    copy.SetActive(true);
    // The space is registered as usual, so it stays empty only because no collider reports
    // contacts to the mover.
    f.field->AddPowderAdditionalSpace(mover->PowderSpace());
    Powder* onSurface = f.Drop(Vector3(-0.5f, 0.6f, 0));
    Powder* inShelter = f.Drop(Vector3(0.75f, 0.6f, 0));
    ASSERT_NE(onSurface, nullptr);
    ASSERT_NE(inShelter, nullptr);
    f.Frames(landing);
    EXPECT_TRUE(mover->PowderSpace()->Powders().empty());
    EXPECT_EQ(onSurface->GetTransform().Parent(), &f.field->GetTransform());
    EXPECT_TRUE(inShelter->CanBurn());
}

TEST(PowderMover, CarriedGrainOutlivingItsMoverStillBurns) {
    PowderPhysicsFixture f;
    MoverRig rig = AddMover(f, Vector3(0, 0, 0));
    ASSERT_NE(rig.mover, nullptr);
    // Without a container adopted grains become roots and do not go with the mover.
    rig.mover->containerForPowder = nullptr;
    Powder* grain = f.Drop(Vector3(-0.5f, 0.6f, 0));
    ASSERT_NE(grain, nullptr);
    const Ref<Powder> handle(grain);
    f.Frames(landing);
    ASSERT_TRUE(rig.Carries(grain));
    EXPECT_EQ(grain->GetTransform().Parent(), nullptr);
    // The field's hold on the space must go as well as the mover, or the space would live on and
    // pass on a second report. The frame afterwards carries out the destruction.
    f.engine.Destroy(rig.mover->GetSceneObject());
    f.field->Clear(); // the last owner of the space lets go of it
    f.Frames(1);
    ASSERT_TRUE(handle);
    f.reports.clear();
    grain->BlowUp();
    f.Frames(40);
    EXPECT_FALSE(handle);
    EXPECT_EQ(f.reports.size(), 1u) << "the field's report alone: the space is gone";
}

TEST(PowderMover, IsRegisteredForDataFiles) {
    PowderPhysicsFixture f;
    Component* made = f.engine.GetScene().CreateObject("Mover").AddComponent("PowderMover");
    ASSERT_NE(made, nullptr);
    auto* mover = dynamic_cast<PowderMover*>(made);
    ASSERT_NE(mover, nullptr);
    // The space has to exist with the component, before any frame, because the field is given it
    // straight after creation.
    EXPECT_NE(mover->PowderSpace(), nullptr) << "made on creation";
    EXPECT_TRUE(mover->PowderSpace()->Powders().empty());
}

TEST(PowderMover, ChecksItsContainerAndItsCarryingRelay) {
    RegisterMechanismsTypes();
    struct Case {
        bool container;
        bool relay;
        std::vector<ProblemSink::Problem> problems;
    };
    const std::vector<Case> cases = {
        {true, true, {}},
        {false,
         true,
         {{"Ferry", "PowderMover", "containerForPowder", "PowderMover on Ferry: containerForPowder is not set"}}},
        {true, false, {{"Ferry", "PowderMover", "moveCollider", "PowderMover on Ferry: moveCollider is not set"}}},
    };
    for (const Case& c : cases) {
        testing::DataCheckTree tree;
        SceneObject& object = tree.Object("Ferry");
        PowderMover& mover = tree.Add<PowderMover>(object);
        SceneObject& deck = tree.Object("Deck", &object);
        if (c.container) {
            mover.containerForPowder = &deck.GetTransform();
        }
        if (c.relay) {
            mover.moveCollider = &tree.Add<CollisionEvent>(deck);
        }
        // The hiding volume is optional.
        EXPECT_EQ(tree.Problems(), c.problems);
    }
}

} // namespace
} // namespace powder
