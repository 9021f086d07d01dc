#include "mechanisms/Detonator.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"
#include "mechanisms/MechanismsTypes.h"
#include "powder/PoissonDiscSampling.h"
#include "tests/engine/scene/DataCheckTree.h"
#include "tests/powder/PowderFieldFixture.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

using testing::PowderFieldFixture;

struct DetonatorScene {
    PowderFieldFixture f{Vector2Int(4, 4), 1, 0.1f};
    AnimatorController controller;
    Detonator* detonator = nullptr;

    explicit DetonatorScene(Vector3 at = Vector3(0, 0.5f, 0)) {
        controller.parameters.push_back(AnimatorControllerParameter{"Activated", false, false});
        SceneObject& o = f.engine.GetScene().CreateObject("Detonator");
        o.GetTransform().SetPosition(at);
        auto* animator = o.AddComponent<Animator>();
        animator->controller = &controller;
        detonator = o.AddComponent<Detonator>();
        detonator->animator = animator;
        Random::InitState(666);
        detonator->Init(f.field);
    }
};

TEST(Detonator, LaysAStarterDiscAtItsHeightAndBlowsItUpAfterADelay) {
    DetonatorScene s;
    ASSERT_GT(s.f.GrainCount(), 30u);
    for (Transform* grain : s.f.field->GetTransform().Children()) {
        const Vector3 p = grain->Position();
        EXPECT_FLOAT_EQ(p.y, 0.5f);
        EXPECT_LE(Vector3(p.x, 0, p.z).magnitude(), 0.5f + 1e-5f);
    }
    s.detonator->Detonate();
    EXPECT_TRUE(s.detonator->animator->GetBool("Activated"));
    s.f.Frames(14, 0.02f); // 0.28 s
    EXPECT_TRUE(s.f.reports.empty());
    s.f.Frames(2, 0.02f); // past 0.3 s
    ASSERT_FALSE(s.f.reports.empty());
    EXPECT_EQ(s.f.reports[0].position, Vector3(0, 0.5f, 0));
    EXPECT_EQ(s.f.reports[0].range, 1);
    s.f.Frames(60);
    EXPECT_EQ(s.f.GrainCount(), 0u) << "the whole starter disc burns";
}

// Sampled at the field's own spacing, the starter disc is laid whole: every point the sampler gives becomes a
// grain, in its order, and no sampling is spent on points the field would throw away.
TEST(Detonator, TheStarterDiscIsSampledAtTheSpacingTheFieldKeeps) {
    DetonatorScene s;
    ASSERT_FLOAT_EQ(s.f.field->SamplingSpacing(), 0.1f);
    Random::InitState(666);
    const std::vector<Vector2> points = PoissonDiscSampling::GeneratePointsCircle(0.1f, 1, 30);
    std::vector<Vector3> grains;
    for (Transform* grain : s.f.field->GetTransform().Children()) {
        grains.push_back(grain->Position());
    }
    ASSERT_EQ(grains.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(grains[i].x, points[i].x - 0.5f, 1e-5f) << i;
        EXPECT_NEAR(grains[i].z, points[i].y - 0.5f, 1e-5f) << i;
    }
}

TEST(Detonator, TwoClicksScheduleTwoBlowUps) {
    DetonatorScene s;
    s.detonator->Detonate();
    s.f.Frames(5, 0.02f);
    s.detonator->Detonate();
    s.f.Frames(30, 0.02f);
    std::size_t blowUps = 0;
    for (const auto& r : s.f.reports) {
        blowUps += r.range == 1 ? 1 : 0;
    }
    EXPECT_EQ(blowUps, 2u);
}

TEST(Detonator, ADetonatorDestroyedBeforeTheDelayBlowsNothingUp) {
    DetonatorScene s;
    s.detonator->Detonate();
    s.f.Frames(3, 0.02f);
    s.f.engine.Destroy(s.detonator->GetSceneObject());
    s.f.Frames(30, 0.02f);
    EXPECT_TRUE(s.f.reports.empty());
}

TEST(Detonator, StarterPointsOffTheFieldMakeNoGrains) {
    DetonatorScene s(Vector3(1.9f, 0, 0)); // the field ends at x = 2
    for (Transform* grain : s.f.field->GetTransform().Children()) {
        EXPECT_LT(grain->Position().x, 2.0f);
    }
    EXPECT_GT(s.f.GrainCount(), 5u);
}

// A starter disc far larger than the field costs what the field holds: only the part on the field is sampled,
// and that part is laid at the field's spacing (sampled whole, 1e4 across, it is beyond any grid).
TEST(Detonator, AStarterDiscFarBeyondTheFieldIsSampledOnTheFieldOnly) {
    PowderFieldFixture f{Vector2Int(4, 4), 1, 0.1f};
    SceneObject& o = f.engine.GetScene().CreateObject("Detonator");
    o.GetTransform().SetPosition(Vector3(0.5f, 0, 0.5f));
    auto* detonator = o.AddComponent<Detonator>();
    detonator->powderRange = 1e4f;
    LogCapture capture;
    Random::InitState(3);
    detonator->Init(f.field);
    EXPECT_EQ(capture.Count(Log::Level::Warning), 0u);
    // 16 square units at 0.1 apart: over a thousand grains, inside the field.
    EXPECT_GT(f.GrainCount(), 1000u);
    for (Transform* grain : f.field->GetTransform().Children()) {
        EXPECT_TRUE(f.field->IntoTheField(grain->Position()));
    }
}

TEST(Detonator, ChecksItsAnimatorAndThatItsStarterPowderLiesOnTheField) {
    RegisterMechanismsTypes();
    struct Case {
        const char* what;
        float x;
        float powderRange;
        bool animator;
        std::vector<ProblemSink::Problem> problems;
    };
    const std::vector<Case> cases = {
        {"complete", 0, 1, true, {}},
        {"without its animator",
         0,
         1,
         false,
         {{"Ignition", "Detonator", "animator", "Detonator on Ignition: animator is not set"}}},
        {"its disc over the field's upper edge",
         4.5f,
         1.4f,
         true,
         {{"Ignition", "Detonator", "powderRange",
           "Detonator on Ignition: its starter powder reaches (5.2, 0), outside the powder field (x -5 to 5, z -5 to "
           "5)"}}},
        {"its disc on the field's lower edge", -4.5f, 1, true, {}},
        {"no reach",
         0,
         0,
         true,
         {{"Ignition", "Detonator", "powderRange",
           "Detonator on Ignition: powderRange is 0, expected more than 0: it is the reach of the ignition, which "
           "lights nothing at 0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::DataCheckTree tree;
        SceneObject& object = tree.Object("Ignition");
        object.GetTransform().SetPosition(Vector3(c.x, 0, 0));
        Detonator& detonator = tree.Add<Detonator>(object);
        detonator.powderRange = c.powderRange;
        if (c.animator) {
            detonator.animator = &tree.Add<Animator>(object);
        }
        EXPECT_EQ(tree.Problems(testing::TenByTen()), c.problems);
    }
}

} // namespace
} // namespace powder
