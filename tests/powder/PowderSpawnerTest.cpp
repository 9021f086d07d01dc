#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "powder/PowderSpawnerCircle.h"
#include "powder/PowderSpawnerSquare.h"
#include "powder/PowderTypes.h"
#include "tests/engine/scene/DataCheckTree.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace powder {
namespace {

// The bounds start inverted, so the first point sets all four. An empty list leaves them inverted
// and gives a negative width, which fails the extent checks.
struct Extent {
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    explicit Extent(const std::vector<Vector3>& points) {
        for (const Vector3& p : points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
        }
    }
};

TEST(PowderSpawnerCircle, CentresItsDiscOnTheSpawnerAtItsHeight) {
    Engine engine;
    const Engine::Scope use(engine);
    SceneObject& o = engine.GetScene().CreateObject("spawner");
    o.GetTransform().SetPosition(Vector3(5, 1.5f, -2));
    o.GetTransform().SetRotation(Quaternion::Euler(0, 45, 0)); // plays no part
    auto* spawner = o.AddComponent<PowderSpawnerCircle>();
    spawner->range = 0.4f;
    Random::InitState(2);
    const std::vector<Vector3> points = spawner->GeneratePoints();
    ASSERT_GT(points.size(), 100u);
    for (const Vector3& p : points) {
        EXPECT_EQ(p.y, 1.5f);
        EXPECT_LE((Vector3(p.x, 0, p.z) - Vector3(5, 0, -2)).magnitude(), 0.2f + 1e-5f);
    }
    const Extent e(points);
    EXPECT_NEAR(e.maxX - e.minX, 0.4f, 0.03f);
}

TEST(PowderSpawnerCircle, TooSmallADiscYieldsNothing) {
    Engine engine;
    const Engine::Scope use(engine);
    auto* spawner = engine.GetScene().CreateObject("spawner").AddComponent<PowderSpawnerCircle>();
    for (float range : {0.0f, 0.0199f, -1.0f}) {
        spawner->range = range;
        EXPECT_TRUE(spawner->GeneratePoints().empty()) << range;
    }
}

// On a field that holds the disc the points are the disc's own; on one that holds part of it, only that part is
// sampled, still at the spacing asked.
TEST(PowderSpawnerCircle, SamplesOnlyThePartOfItsDiscOnTheField) {
    Engine engine;
    const Engine::Scope use(engine);
    SceneObject& o = engine.GetScene().CreateObject("spawner");
    o.GetTransform().SetPosition(Vector3(5, 1.5f, -2));
    auto* spawner = o.AddComponent<PowderSpawnerCircle>();
    spawner->range = 2;
    Random::InitState(8);
    const std::vector<Vector3> whole = spawner->GeneratePoints(0.1f);
    Random::InitState(8);
    const std::vector<Vector3> held = spawner->GeneratePointsOnField(0.1f, Rect(0, -10, 10, 20));
    ASSERT_EQ(whole.size(), held.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(whole[i], held[i]) << i;
    }
    // The field ends at x = 5, across the disc's middle: its half on the field, nothing beyond.
    Random::InitState(8);
    const std::vector<Vector3> half = spawner->GeneratePointsOnField(0.1f, Rect(-5, -10, 10, 20));
    EXPECT_GT(half.size(), whole.size() / 3);
    EXPECT_LT(half.size(), whole.size() * 2 / 3);
    for (const Vector3& p : half) {
        EXPECT_LT(p.x, 5.0f);
        EXPECT_EQ(p.y, 1.5f);
    }
}

TEST(PowderSpawnerSquare, QuarterTurnSwapsTheExtentsAndMovingTheSpawnerMovesThePatch) {
    Engine engine;
    const Engine::Scope use(engine);
    SceneObject& o = engine.GetScene().CreateObject("spawner");
    auto* spawner = o.AddComponent<PowderSpawnerSquare>();
    spawner->size = Vector2(2, 1);
    spawner->rotateAngle = 90;
    o.GetTransform().SetPosition(Vector3(10, 0, 20));
    o.GetTransform().SetRotation(Quaternion::Euler(0, 30, 0));
    Random::InitState(4);
    const Extent e(spawner->GeneratePoints());
    EXPECT_NEAR(e.maxX - e.minX, 1, 0.05f);
    EXPECT_NEAR(e.maxZ - e.minZ, 2, 0.05f);
    EXPECT_NEAR((e.maxX + e.minX) / 2, 10, 0.05f);
    EXPECT_NEAR((e.maxZ + e.minZ) / 2, 20, 0.05f);
}

TEST(PowderSpawner, ChecksThatItsPatchLiesOnTheField) {
    RegisterPowderTypes();
    const std::string field = ", outside the powder field (x -5 to 5, z -5 to 5)";
    struct Case {
        const char* what;
        bool square;
        float rotateAngle;
        std::vector<ProblemSink::Problem> problems;
    };
    const std::vector<Case> cases = {
        {"a disc reaching over the edge",
         false,
         0,
         {{"Patch", "PowderSpawnerCircle", "range",
           "PowderSpawnerCircle on Patch: its powder reaches (5.2, 0)" + field}}},
        {"a rectangle whose long side reaches over the edge",
         true,
         0,
         {{"Patch", "PowderSpawnerSquare", "size",
           "PowderSpawnerSquare on Patch: its powder reaches (5.2, -0.5)" + field}}},
        // Turned a quarter, the same rectangle stands along Z and keeps inside.
        {"the rectangle turned a quarter", true, 90, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::DataCheckTree tree;
        SceneObject& patch = tree.Object("Patch");
        patch.GetTransform().SetPosition(Vector3(c.square ? 4.2f : 4.5f, 0, 0));
        if (c.square) {
            PowderSpawnerSquare& square = tree.Add<PowderSpawnerSquare>(patch);
            square.size = Vector2(2, 1);
            square.rotateAngle = c.rotateAngle;
        } else {
            tree.Add<PowderSpawnerCircle>(patch).range = 1.4f;
        }
        EXPECT_EQ(tree.Problems(testing::TenByTen()), c.problems);
        EXPECT_TRUE(tree.Problems().empty()) << "without a field to lie on, nothing to check";
    }
}

} // namespace
} // namespace powder
