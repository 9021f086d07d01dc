/*
 * Checks scalar helpers, the quadratic solver and plane and space geometry with inputs whose
 * answers can be worked out by hand. Much of it concerns edges: tangents, parallel or zero-length
 * lines, and crossings outside a segment. Missing results show up in different ways, as NaN, an
 * empty list, a count of zero or false, depending on the function.
 */
#include "utilities/MathUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace powder {
namespace {

// NaN is unequal to itself, so an equality check could not confirm it. Both components have to be
// NaN.
bool IsNaN(Vector2 v) {
    return std::isnan(v.x) && std::isnan(v.y);
}

TEST(MathUtils, AbsAndPow) {
    EXPECT_EQ(MathUtils::Abs(-2.5f), 2.5f);
    EXPECT_EQ(MathUtils::Abs(3.0f), 3.0f);
    EXPECT_EQ(MathUtils::Pow(2.0f, 10), 1024.0f);
    EXPECT_EQ(MathUtils::Pow(-3.0f, 3), -27.0f);
    EXPECT_EQ(MathUtils::Pow(5.0f, 0), 1.0f);
    EXPECT_EQ(MathUtils::Pow(5.0f, -2), 1.0f) << "no negative powers";
}

TEST(MathUtils, SolveSquareEquationWithoutGuards) {
    // The discriminant is 9 - 8 = 1, so the roots are (3 + 1) / 2 = 2 and (3 - 1) / 2 = 1, with
    // the plus root first.
    const auto roots = MathUtils::SolveSquareEquation(1, -3, 2);
    EXPECT_FLOAT_EQ(roots[0], 2.0f);
    EXPECT_FLOAT_EQ(roots[1], 1.0f);
    const auto complex = MathUtils::SolveSquareEquation(1, 0, 1);
    EXPECT_TRUE(std::isnan(complex[0]) && std::isnan(complex[1])) << "a negative discriminant";
    const auto linear = MathUtils::SolveSquareEquation(0, 2, 1);
    EXPECT_TRUE(std::isinf(linear[1]) || std::isnan(linear[1])) << "a = 0 divides by zero";
    EXPECT_TRUE(std::isnan(linear[0]) || std::isinf(linear[0]));
}

TEST(MathUtils, LineSphereIntersectionsOrderedByNearnessToTheMiddle) {
    // The line along X through a unit sphere at the origin.
    const auto both = MathUtils::FindLineSphereIntersections({-2, 0, 0}, {4, 0, 0}, {0, 0, 0}, 1);
    ASSERT_EQ(both.size(), 2u);
    // Parameters 0.25 and 0.75 lie equally far from the middle: the larger comes first.
    EXPECT_EQ(both[0], Vector3(1, 0, 0));
    EXPECT_EQ(both[1], Vector3(-1, 0, 0));
    // The second argument is a direction, not an end point: x = -1.5 + 2t meets the sphere at t =
    // 0.25 and t = 1.25. The second hit counts although it lies beyond t = 1.
    const auto nearer = MathUtils::FindLineSphereIntersections({-1.5f, 0, 0}, {2, 0, 0}, {0, 0, 0}, 1);
    ASSERT_EQ(nearer.size(), 2u);
    EXPECT_EQ(nearer[0], Vector3(-1, 0, 0)) << "parameter 0.25 is nearer 0.5 than 1.25";
    EXPECT_EQ(nearer[1], Vector3(1, 0, 0));
    // The line y = 1 touches the sphere at its top, and the double root is reported once.
    const auto touching = MathUtils::FindLineSphereIntersections({-2, 1, 0}, {4, 0, 0}, {0, 0, 0}, 1);
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_EQ(touching[0], Vector3(0, 1, 0));
    EXPECT_TRUE(MathUtils::FindLineSphereIntersections({-2, 2, 0}, {4, 0, 0}, {0, 0, 0}, 1).empty());
}

TEST(MathUtils, LineCircleIntersectionsCountOnTheUnboundedLine) {
    Vector2 first;
    Vector2 second;
    EXPECT_EQ(MathUtils::FindLineCircleIntersections({0, 0}, 1, {2, 0}, {3, 0}, first, second), 2)
        << "points outside the segment count";
    EXPECT_EQ(first, Vector2(1, 0)) << "the root with +sqrt(D) first";
    EXPECT_EQ(second, Vector2(-1, 0));
    EXPECT_EQ(MathUtils::FindLineCircleIntersections({0, 0}, 1, {-2, 1}, {2, 1}, first, second), 1);
    EXPECT_EQ(first, Vector2(0, 1));
    EXPECT_TRUE(IsNaN(second));
    EXPECT_EQ(MathUtils::FindLineCircleIntersections({0, 0}, 1, {-2, 3}, {2, 3}, first, second), 0);
    EXPECT_TRUE(IsNaN(first) && IsNaN(second));
    // Ordinary values replace the NaN left by the previous call, so the check below proves that
    // this call writes both outputs.
    first = second = Vector2(5, 5);
    EXPECT_EQ(MathUtils::FindLineCircleIntersections({0, 0}, 1, {0.5f, 0}, {0.5f, 0}, first, second), 0)
        << "coinciding points have no solution";
    EXPECT_TRUE(IsNaN(first) && IsNaN(second));
}

TEST(MathUtils, LinesIntersectionOfSegments) {
    Vector2 at(7, 7);
    EXPECT_TRUE(MathUtils::LinesIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0}, at));
    EXPECT_EQ(at, Vector2(1, 1));
    EXPECT_TRUE(MathUtils::LinesIntersection({0, 0}, {1, 1}, {1, 1}, {2, 0}, at)) << "a shared end point counts";
    EXPECT_EQ(at, Vector2(1, 1));
    // The reset shows that a miss overwrites the output with zero. The full lines cross at (1, 1),
    // but that lies before the start of the second segment.
    at = Vector2(7, 7);
    EXPECT_FALSE(MathUtils::LinesIntersection({0, 0}, {1, 1}, {2, 0}, {3, -1}, at)) << "the lines cross elsewhere";
    EXPECT_EQ(at, Vector2(0, 0));
    EXPECT_FALSE(MathUtils::LinesIntersection({0, 0}, {1, 0}, {0, 1}, {1, 1}, at)) << "parallel";
    EXPECT_FALSE(MathUtils::LinesIntersection({0, 0}, {0, 0}, {0, 1}, {1, 0}, at)) << "degenerate";
    // The crossing would be at (2, 0), while the first segment ends at x = 1.
    EXPECT_FALSE(MathUtils::LinesIntersection({0, 0}, {1, 0}, {2, -1}, {2, 1}, at)) << "past the first's end";
}

TEST(MathUtils, DistanceToLineIsToTheSegment) {
    EXPECT_FLOAT_EQ(MathUtils::DistanceToLine({1, 1}, {0, 0}, {2, 0}), 1.0f);
    // From the end (2, 0) the offsets are 3 and 4, hence 5. The unbounded line would give 4.
    EXPECT_FLOAT_EQ(MathUtils::DistanceToLine({5, 4}, {0, 0}, {2, 0}), 5.0f) << "beyond an end: to the end";
    EXPECT_FLOAT_EQ(MathUtils::DistanceToLine({-3, 0}, {0, 0}, {2, 0}), 3.0f);
    EXPECT_TRUE(std::isnan(MathUtils::DistanceToLine({1, 1}, {0, 0}, {0, 0}))) << "coinciding ends";
}

} // namespace
} // namespace powder
