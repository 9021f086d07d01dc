#include "game/PowderDrawing.h"

#include "engine/core/Random.h"
#include "game/ClickReachUtils.h"
#include "tests/powder/PowderFieldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace powder {
namespace {

TEST(PowderDrawing, QuickSuccessivePressesAreBridgedByAStrip) {
    struct Case {
        const char* name;
        Vector3 last;
        float lastSpawn;
        Vector3 p;
        float now;
        std::optional<PowderDrawing::Strip> strip;
    };
    const float none = PowderDrawing::none;
    const Case cases[] = {
        {"first press of an attempt", Vector3(none, none, none), 0, Vector3(1, 0.5f, 0), 0.02f, std::nullopt},
        {"0.05 apart in space", Vector3(0, 0.5f, 0), 1, Vector3(0.05f, 0.5f, 0), 1.02f, std::nullopt},
        {"0.5 apart in space, 0.2 s apart in time", Vector3(0, 0.5f, 0), 1, Vector3(0.5f, 0.5f, 0), 1.2f, std::nullopt},
        {"along +X", Vector3(0, 0.5f, 0), 1, Vector3(0.5f, 0.5f, 0), 1.02f,
         PowderDrawing::Strip{Vector3(0.25f, 0.5f, 0), 0.5f, 0}},
        {"towards +Z turns by a negative angle", Vector3(0, 0.5f, 0), 1, Vector3(0, 0.5f, 0.5f), 1.02f,
         PowderDrawing::Strip{Vector3(0, 0.5f, 0.25f), 0.5f, -90}},
        {"towards -Z turns by a positive angle", Vector3(1, 0.5f, 1), 1, Vector3(0, 0.5f, 0), 1.05f,
         PowderDrawing::Strip{Vector3(0.5f, 0.5f, 0.5f), std::sqrt(2.0f), 135}},
        {"heights count in the length", Vector3(0, 0, 0), 1, Vector3(0.06f, 0.2f, 0), 1.02f,
         PowderDrawing::Strip{Vector3(0.03f, 0.1f, 0), 0.2088061f, -73.300756f}},
        {"exactly 0.1 s apart still bridges", Vector3(0, 0.5f, 0), 0, Vector3(-0.5f, 0.5f, 0), 0.1f,
         PowderDrawing::Strip{Vector3(-0.25f, 0.5f, 0), 0.5f, -180}},
    };
    for (const Case& c : cases) {
        PowderDrawing drawing;
        drawing.lastPosition = c.last;
        drawing.lastSpawn = c.lastSpawn;
        const std::optional<PowderDrawing::Strip> strip = drawing.StripTo(c.p, c.now);
        ASSERT_EQ(strip.has_value(), c.strip.has_value()) << c.name;
        if (strip) {
            EXPECT_EQ(strip->centre, c.strip->centre) << c.name;
            EXPECT_NEAR(strip->length, c.strip->length, 1e-6f) << c.name;
            EXPECT_NEAR(strip->rotate, c.strip->rotate, 1e-3f) << c.name;
        }
    }
}

TEST(PowderDrawing, PressesLayDiscsAndTheStripBetweenQuickOnes) {
    struct Case {
        float secondPressTime;
        bool bridged;
    };
    for (const Case c : {Case{0.05f, true}, Case{0.2f, false}}) {
        testing::PowderFieldFixture f(Vector2Int(6, 6), 1);
        f.field->spawnRange = 0.3f;
        Random::InitState(3);
        PowderDrawing drawing;
        drawing.Press(*f.field, Vector3(-1.5f, 0, 0), 0);
        drawing.Press(*f.field, Vector3(1.5f, 0, 0), c.secondPressTime);
        int between = 0;
        int discs = 0;
        for (Transform* grain : f.field->GetTransform().Children()) {
            const Vector3 at = grain->Position();
            if (std::fabs(at.x) < 1.0f) {
                ++between;
            }
            if (std::fabs(std::fabs(at.x) - 1.5f) <= 0.15f + 1e-4f && std::fabs(at.z) <= 0.15f + 1e-4f) {
                ++discs;
            }
        }
        EXPECT_GT(discs, 2) << c.secondPressTime;
        EXPECT_EQ(between > 0, c.bridged) << c.secondPressTime;
        EXPECT_EQ(drawing.lastPosition, Vector3(1.5f, 0, 0));
        EXPECT_EQ(drawing.lastSpawn, c.secondPressTime);
    }
}

TEST(PowderDrawing, AStripIsCutToTheGroundGrownByHalfItsWidth) {
    // Ground from (-2, -2) to (2, 2), strips 0.4 wide: they can lay grains up to 0.2 beyond it.
    const Rect ground(-2, -2, 4, 4);
    const float width = 0.4f;
    struct Case {
        const char* name;
        Vector3 from;
        Vector3 to;
        std::optional<std::pair<Vector3, Vector3>> kept;
    };
    const Case cases[] = {
        {"on the ground", Vector3(-1, 0.5f, 0), Vector3(1.5f, 0.5f, 1),
         std::pair{Vector3(-1, 0.5f, 0), Vector3(1.5f, 0.5f, 1)}},
        {"out across one edge", Vector3(0, 0.5f, 0), Vector3(4, 0.5f, 0),
         std::pair{Vector3(0, 0.5f, 0), Vector3(2.2f, 0.5f, 0)}},
        {"in across a corner", Vector3(-5, 0.5f, -5), Vector3(0, 0.5f, 0),
         std::pair{Vector3(-2.2f, 0.5f, -2.2f), Vector3(0, 0.5f, 0)}},
        {"right across", Vector3(0, 0.5f, -1e5f), Vector3(0, 0.5f, 1e5f),
         std::pair{Vector3(0, 0.5f, -2.2f), Vector3(0, 0.5f, 2.2f)}},
        {"as far apart as floats go", Vector3(-3e38f, 0.5f, 1), Vector3(3e38f, 0.5f, 1),
         std::pair{Vector3(-2.2f, 0.5f, 1), Vector3(2.2f, 0.5f, 1)}},
        {"past it", Vector3(-5, 0.5f, 3), Vector3(5, 0.5f, 3), std::nullopt},
        {"past a corner", Vector3(-3, 0.5f, 1.5f), Vector3(-1.5f, 0.5f, 3), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowderDrawing drawing;
        drawing.lastPosition = c.from;
        drawing.lastSpawn = 1;
        const std::optional<PowderDrawing::Strip> whole = drawing.StripTo(c.to, 1.02f);
        ASSERT_TRUE(whole.has_value());
        const std::optional<PowderDrawing::Strip> laid = PowderDrawing::OnGround(*whole, c.from, c.to, ground, width);
        ASSERT_EQ(laid.has_value(), c.kept.has_value());
        if (!laid) {
            continue;
        }
        const Vector3 a = c.kept->first;
        const Vector3 b = c.kept->second;
        EXPECT_NEAR(laid->centre.x, (a.x + b.x) / 2, 1e-4f);
        EXPECT_NEAR(laid->centre.z, (a.z + b.z) / 2, 1e-4f);
        EXPECT_EQ(laid->centre.y, 0.5f);
        EXPECT_NEAR(laid->length, (b - a).magnitude(), 1e-4f);
        // The turn of a strip asked for from the kept start to the kept end.
        PowderDrawing kept;
        kept.lastPosition = a;
        kept.lastSpawn = 1;
        const std::optional<PowderDrawing::Strip> expected = kept.StripTo(b, 1.02f);
        ASSERT_TRUE(expected.has_value());
        EXPECT_NEAR(laid->rotate, expected->rotate, 1e-3f);
    }
    // A strip on the ground is laid exactly as it was asked for.
    PowderDrawing drawing;
    drawing.lastPosition = Vector3(-1.3f, 0.5f, 0.7f);
    const PowderDrawing::Strip whole = *drawing.StripTo(Vector3(1.1f, 0.5f, -0.3f), 0.05f);
    const PowderDrawing::Strip laid =
        *PowderDrawing::OnGround(whole, drawing.lastPosition, Vector3(1.1f, 0.5f, -0.3f), ground, width);
    EXPECT_EQ(laid.centre, whole.centre);
    EXPECT_EQ(laid.length, whole.length);
    EXPECT_EQ(laid.rotate, whole.rotate);
}

TEST(PowderDrawing, APressAfterAFarJumpLaysOnlyWhatReachesTheField) {
    // The pointer jumped 100000 units between two steps: the press lays exactly the strip cut to the field (and
    // its disc), grain for grain, as if it had been asked for that part alone.
    const Vector3 from(-1e5f, 0, 0.5f);
    const Vector3 to(1.5f, 0, 0.5f);
    std::vector<Vector3> pressed;
    std::vector<Vector3> direct;
    for (const bool viaPress : {true, false}) {
        testing::PowderFieldFixture f(Vector2Int(6, 6), 1);
        f.field->spawnRange = 0.3f;
        Random::InitState(5);
        PowderDrawing drawing;
        drawing.lastPosition = from;
        drawing.lastSpawn = 0;
        if (viaPress) {
            drawing.Press(*f.field, to, 0.02f);
        } else {
            // The field spans x from -3 to 3: the strip from -3.15 to 1.5.
            f.field->SpawnQuadPowderInPoint(Vector3((-3.15f + 1.5f) / 2, 0, 0.5f), 1.5f + 3.15f, 0,
                                            PowderDrawing::stripCount);
            f.field->SpawnRangePowderInPoint(to);
        }
        for (Transform* grain : f.field->GetTransform().Children()) {
            (viaPress ? pressed : direct).push_back(grain->Position());
        }
    }
    ASSERT_GT(pressed.size(), 40u);
    ASSERT_EQ(pressed.size(), direct.size());
    for (std::size_t i = 0; i < pressed.size(); ++i) {
        EXPECT_NEAR(pressed[i].x, direct[i].x, 1e-5f) << i;
        EXPECT_NEAR(pressed[i].z, direct[i].z, 1e-5f) << i;
    }
}

TEST(PowderDrawing, ResetForgetsThePreviousPress) {
    PowderDrawing drawing;
    drawing.lastPosition = Vector3(0, 0.5f, 0);
    drawing.lastSpawn = 1;
    drawing.Reset();
    EXPECT_FALSE(drawing.StripTo(Vector3(1, 0.5f, 0), 1.01f).has_value());
    EXPECT_EQ(drawing.lastSpawn, 1) << "only the position is forgotten";
}

TEST(ClickReachUtils, AClickIgnitesOnlyStrictlyWithinThePlanarReach) {
    struct Case {
        Vector3 detonator;
        Vector3 click;
        bool ignites;
    };
    const Case cases[] = {
        {Vector3(0, 0, 0), Vector3(0.5f, 0, 0), false},       // exactly the reach
        {Vector3(0, 0, 0), Vector3(0.4999f, 0, 0), true},     // just inside
        {Vector3(0, 0, 0), Vector3(0.3f, 0.5f, 0.4f), false}, // 0.5 on the ground, whatever the height
        {Vector3(1, 7, 1), Vector3(1.2f, 0.5f, 1.2f), true},  // heights ignored
        {Vector3(1, 0, 1), Vector3(1, 0.5f, 1), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClickReachUtils::Reaches(c.detonator, c.click, 0.5f), c.ignites)
            << c.click.x << ", " << c.click.y << ", " << c.click.z;
    }
}

} // namespace
} // namespace powder
