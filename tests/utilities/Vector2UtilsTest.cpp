/*
 * Covers small helpers that read a Vector2 either as a point, to be edited or compared, or as a
 * range whose x and y are the lower and upper ends. Vector2IntUtils treats an integer pair as a
 * range too, but its Random picks one of the two ends and nothing between them. Random results are
 * checked by seeding again and repeating the expected draw.
 */
#include "utilities/Vector2Utils.h"

#include "engine/core/Random.h"
#include "utilities/Vector2IntUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

TEST(Vector2Utils, EditsAndRangeReadings) {
    const Vector2 v(2, 6);
    EXPECT_EQ(Vector2Utils::SetX(v, 0), Vector2(0, 6));
    EXPECT_EQ(Vector2Utils::SetY(v, 1), Vector2(2, 1));
    EXPECT_EQ(Vector2Utils::SetZ(v, 3), Vector3(2, 6, 3));
    EXPECT_EQ(Vector2Utils::MoveX(v, 1), Vector2(3, 6));
    EXPECT_EQ(Vector2Utils::MoveY(v, -1), Vector2(2, 5));
    EXPECT_EQ(Vector2Utils::ScaleInverse(v, {2, 3}), Vector2(1, 2));
    EXPECT_EQ(Vector2Utils::XYXZ(v), Vector3(2, 0, 6)) << "laid on the ground plane";
    // Read as a range, (2, 6) at a quarter gives 2 + (6 - 2) * 0.25 = 3.
    EXPECT_FLOAT_EQ(Vector2Utils::Lerp(v, 0.25f), 3.0f);
    EXPECT_FLOAT_EQ(Vector2Utils::Lerp(v, -1), 2.0f) << "t is clamped";
    EXPECT_FLOAT_EQ(Vector2Utils::Lerp(v, 2), 6.0f);

    Random::InitState(5);
    const float drawn = Vector2Utils::Random(v);
    Random::InitState(5);
    EXPECT_FLOAT_EQ(drawn, Random::Range(2.0f, 6.0f));
}

TEST(Vector2Utils, ToleranceTestsAreStrict) {
    EXPECT_TRUE(Vector2Utils::IsNearZero({0.0009f, -0.0009f}));
    // 0.25 is exact in binary, so this compares a component truly equal to the tolerance, and
    // equality must not count as near.
    EXPECT_FALSE(Vector2Utils::IsNearZero({0.0f, 0.25f}, 0.25f));
    EXPECT_TRUE(Vector2Utils::IsNear({1, 1}, {1.0005f, 0.9995f}));
    EXPECT_FALSE(Vector2Utils::IsNear({1, 1}, {1.002f, 1}));
    EXPECT_FALSE(Vector2Utils::IsNear({0, 0}, {0.5f, 0}, 0.5f));
}

TEST(Vector2Utils, IsLinePointHoldsBetweenTheEndsOnly) {
    const Vector2 a(0, 0);
    const Vector2 b(4, 2);
    struct Case {
        Vector2 p;
        bool expected;
        const char* what;
    };
    // The midpoint and quarter point lie on the segment and pass, while both ends are excluded.
    // (6, 3) is on the same line but past b, and (2, 1.5) is half a unit above the midpoint.
    const Case cases[] = {
        {{2, 1}, true, "the midpoint"},
        {{1, 0.5f}, true, "a quarter of the way"},
        {{0, 0}, false, "an end point"},
        {{4, 2}, false, "the other end point"},
        {{6, 3}, false, "on the line beyond the segment"},
        {{2, 1.5f}, false, "off the line"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vector2Utils::IsLinePoint(c.p, a, b), c.expected) << c.what;
    }
    EXPECT_TRUE(Vector2Utils::IsLinePoint({1, 1}, {1, 1}, {1, 1})) << "both ends and the point coincide";
}

TEST(Vector2IntUtils, LerpAndPick) {
    EXPECT_FLOAT_EQ(Vector2IntUtils::Lerp({2, 6}, 0.5f), 4.0f);
    EXPECT_FLOAT_EQ(Vector2IntUtils::Lerp({2, 6}, 3), 6.0f);
    Random::InitState(8);
    std::vector<int> picks;
    for (int i = 0; i < 16; ++i) {
        picks.push_back(Vector2IntUtils::Random({10, 20}));
    }
    // The same seed replays the sixteen draws: a 0 from Range(0, 2) stands for the first value,
    // 10, and otherwise the second, 20, is expected.
    Random::InitState(8);
    for (int pick : picks) {
        EXPECT_EQ(pick, Random::Range(0, 2) == 0 ? 10 : 20);
    }
}

} // namespace
} // namespace powder
