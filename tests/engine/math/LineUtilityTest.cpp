/*
 * Checks that simplifying a line of points keeps its two ends and the corners lying farther off
 * than the tolerance, drops the rest, and works when the output is the input itself.
 */
#include "engine/math/LineUtility.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

using Points = std::vector<Vector3>;

TEST(LineUtility, SimplifyDropsPointsWithinTheTolerance) {
    struct Case {
        const char* what;
        Points points;
        float tolerance;
        Points expected;
    };
    // In the closed loop both ends coincide, so they span no line to measure from. The point (2,
    // 0, 0) is 2 away from them and stays; (1, 0, 0.01) is then just 0.01 off the way back and
    // goes.
    const Case cases[] = {
        {"too short to simplify", {{0, 0, 0}, {1, 0, 0}}, 1.0f, {{0, 0, 0}, {1, 0, 0}}},
        {"collinear points go", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0.0f, {{0, 0, 0}, {3, 0, 0}}},
        {"a bump inside the tolerance goes", {{0, 0, 0}, {1, 0, 0.1f}, {2, 0, 0}}, 0.2f, {{0, 0, 0}, {2, 0, 0}}},
        {"a bump beyond it stays", {{0, 0, 0}, {1, 0, 0.3f}, {2, 0, 0}}, 0.2f, {{0, 0, 0}, {1, 0, 0.3f}, {2, 0, 0}}},
        {"exactly at the tolerance goes", {{0, 0, 0}, {1, 0.5f, 0}, {2, 0, 0}}, 0.5f, {{0, 0, 0}, {2, 0, 0}}},
        {"corners of a zigzag stay, the points between go",
         {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}, {6, 2, 0}},
         0.1f,
         {{0, 0, 0}, {2, 2, 0}, {4, 0, 0}, {6, 2, 0}}},
        {"a closed loop keeps its far side",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0.01f}, {0, 0, 0}},
         0.1f,
         {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        // The leftover point must vanish, which shows that the output is replaced and not appended
        // to.
        Points out{{9, 9, 9}};
        LineUtility::Simplify(c.points, c.tolerance, out);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(LineUtility, SimplifyMayWriteOverItsInput) {
    Points points{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}};
    // Both inner points lie 1 / sqrt(5), about 0.447, from the line between the ends. That is
    // beyond 0.3, so all four points stay, but within 1, so the second call leaves only the ends.
    LineUtility::Simplify(points, 0.3f, points);
    EXPECT_EQ(points, (Points{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}}));
    LineUtility::Simplify(points, 1.0f, points);
    EXPECT_EQ(points, (Points{{0, 0, 0}, {2, 0, 1}}));
}

} // namespace
} // namespace powder
