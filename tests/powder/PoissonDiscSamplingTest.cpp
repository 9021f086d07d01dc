#include "powder/PoissonDiscSampling.h"

#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace powder {
namespace {

// Compares each pair once, so the cost grows with the square of the point count. With fewer than
// two points it returns INFINITY and any spacing check would pass, so callers assert the size
// first.
float MinSpacing(const std::vector<Vector2>& points) {
    float best = INFINITY;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            best = std::min(best, (points[i] - points[j]).magnitude());
        }
    }
    return best;
}

TEST(PoissonDiscSampling, KeepsTheSpacingInsideTheRegionAndNeverReturnsTheSeed) {
    struct Case {
        float radius;
        Vector2 region;
    };
    for (const Case c : {Case{0.5f, Vector2(10, 6)}, Case{0.1f, Vector2(2, 3)}, Case{1, Vector2(7, 7)}}) {
        Random::InitState(7);
        const Vector2 half(c.region.x / 2, c.region.y / 2);
        // Unturned: the mapping only centres the points, so adding half the size gives region coordinates.
        std::vector<Vector2> points = PoissonDiscSampling::GeneratePointsQ(c.radius, c.region, 30);
        ASSERT_GT(points.size(), 10u);
        // The factor leaves room for float rounding: for radius 0.5 a spacing of 0.49995 is still
        // accepted.
        EXPECT_GE(MinSpacing(points), c.radius * 0.9999f);
        for (Vector2 p : points) {
            const Vector2 q = p + half;
            // The bounds are half-open: 0 is allowed, the full width or height is not.
            EXPECT_TRUE(q.x >= 0 && q.x < c.region.x && q.y >= 0 && q.y < c.region.y);
            EXPECT_GT(p.magnitude(), 0.0f) << "the seed at the centre is not an output point";
        }
        // Points are centred on the seed, so the magnitude is the distance from it. The first
        // point must lie between one and two radii away, for radius 0.5 between 0.5 and 1.
        const float first = points.front().magnitude();
        EXPECT_GE(first, c.radius * 0.9999f);
        EXPECT_LE(first, 2 * c.radius * 1.0001f);
    }
}

TEST(PoissonDiscSampling, DiscPointsLieInTheInscribedDiscInRegionCoordinates) {
    Random::InitState(3);
    std::vector<Vector2> points = PoissonDiscSampling::GeneratePointsCircle(0.05f, 1, 30);
    ASSERT_GT(points.size(), 100u);
    EXPECT_GE(MinSpacing(points), 0.05f * 0.9999f);
    for (Vector2 p : points) {
        // For size 1 the inscribed disc has its centre at (0.5, 0.5) and radius 0.5.
        EXPECT_LE((p - Vector2(0.5f, 0.5f)).magnitude(), 0.5f + 1e-6f);
    }
}

TEST(PoissonDiscSampling, EmptyResults) {
    Random::InitState(1);
    EXPECT_TRUE(PoissonDiscSampling::GeneratePointsCircle(0.01f, 0.0199f, 30).empty()) << "disc below 2r";
    // The seed is at (0.7, 0.7), and even the corners are about 0.99 away, less than the radius 1,
    // so no second point fits.
    EXPECT_TRUE(PoissonDiscSampling::GeneratePointsQ(1, Vector2(1.4f, 1.4f), 30).empty()) << "corners nearer than r";
    EXPECT_TRUE(PoissonDiscSampling::GeneratePointsQ(0.1f, Vector2(5, 5), 0).empty());
    EXPECT_TRUE(PoissonDiscSampling::GeneratePointsCircle(0.1f, 5, -3).empty());
    // Capture starts after the calls above, so the count covers just the two calls with a zero or
    // negative radius, one warning from each.
    LogCapture capture;
    EXPECT_TRUE(PoissonDiscSampling::GeneratePointsQ(0, Vector2(5, 5), 30).empty());
    EXPECT_TRUE(PoissonDiscSampling::GeneratePointsCircle(-1, 5, 30).empty());
    EXPECT_EQ(capture.Count(Log::Level::Warning), 2u);
}

TEST(PoissonDiscSampling, ARegionTooLargeForItsGridGivesNoPointsRatherThanOverflow) {
    LogCapture log;
    // 3e38 over a spacing of 0.01 is past an int's cells (a float-to-int overflow that wrote out of bounds);
    // 1e4 is past the memory.
    EXPECT_TRUE(PoissonDiscSampling::GeneratePointsCircle(0.01f, 3e38f, 30).empty());
    EXPECT_TRUE(PoissonDiscSampling::GeneratePointsQ(0.01f, Vector2(1e4f, 1e4f), 30).empty());
    EXPECT_TRUE(PoissonDiscSampling::GeneratePointsCircle(0.01f, INFINITY, 30).empty());
    EXPECT_EQ(log.Count(Log::Level::Warning), 3u);
    EXPECT_TRUE(log.Contains("needs more grid cells than"));
}

TEST(PoissonDiscSampling, TurnMapsTheRectangleOntoItsQuarterTurn) {
    Random::InitState(11);
    const std::vector<Vector2> straight = PoissonDiscSampling::GeneratePointsQ(0.2f, Vector2(4, 2), 30);
    Random::InitState(11);
    // The same seed as above makes both runs draw the same points, so they can be compared index
    // by index. The added argument 90 is the turn.
    const std::vector<Vector2> turned = PoissonDiscSampling::GeneratePointsQ(0.2f, Vector2(4, 2), 90, 30);
    ASSERT_EQ(straight.size(), turned.size());
    for (std::size_t i = 0; i < straight.size(); ++i) {
        // (a, b) from the centre comes back at (b, -a).
        EXPECT_NEAR(turned[i].x, straight[i].y, 1e-5f);
        EXPECT_NEAR(turned[i].y, -straight[i].x, 1e-5f);
        // The limits swap with the turn: the 4 by 2 region reaches 2 in x and 1 in y, the turned
        // one 1 in x and 2 in y. For example (1.5, 0.5) becomes (0.5, -1.5).
        EXPECT_LE(std::abs(turned[i].x), 1.0f + 1e-5f);
        EXPECT_LE(std::abs(turned[i].y), 2.0f + 1e-5f);
    }
}

TEST(PoissonDiscSampling, SameSeedSameInputsSamePoints) {
    Random::InitState(666);
    const auto a = PoissonDiscSampling::GeneratePointsCircle(0.01f, 1, 30);
    Random::InitState(666);
    const auto b = PoissonDiscSampling::GeneratePointsCircle(0.01f, 1, 30);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Exact equality, with no tolerance: the same seed must repeat the same arithmetic.
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
    }
    Random::InitState(667);
    const auto c = PoissonDiscSampling::GeneratePointsCircle(0.01f, 1, 30);
    // A different size or a different first x is enough to show that the seed matters.
    EXPECT_FALSE(c.size() == a.size() && c.front().x == a.front().x);
}

// A window that holds the whole disc changes nothing; one that holds part of it gives points of that part only,
// spaced and filling it, with a grid and work of that part's size: a disc ten thousand units across (a hundred
// billion cells at this spacing, refused whole) yields the patch of it a field holds.
TEST(PoissonDiscSampling, ADiscKeptToAWindowIsSampledOnlyThere) {
    Random::InitState(21);
    const auto whole = PoissonDiscSampling::GeneratePointsCircle(0.1f, 3, 30);
    Random::InitState(21);
    const auto wide = PoissonDiscSampling::GeneratePointsCircle(0.1f, 3, 30, Rect(-5, -1, 20, 10));
    ASSERT_EQ(whole.size(), wide.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(whole[i].x, wide[i].x) << i;
        EXPECT_EQ(whole[i].y, wide[i].y) << i;
    }

    struct Case {
        float size;
        Rect keep;
        std::size_t atLeast;
    };
    // A 2 by 1.5 window in a disc's middle holds about 2 * 1.5 / (0.1 * 0.1 * 1.6) grains at this spacing; one
    // off the centre starts from its point nearest the centre; a window across the disc's edge keeps to both.
    for (const Case c : {Case{1e4f, Rect(5000, 5000, 2, 1.5f), 150}, Case{1e4f, Rect(9000, 4000, 3, 2), 300},
                         Case{4, Rect(3, 1, 2, 2), 30}}) {
        LogCapture capture;
        Random::InitState(5);
        const auto points = PoissonDiscSampling::GeneratePointsCircle(0.1f, c.size, 30, c.keep);
        EXPECT_EQ(capture.Count(Log::Level::Warning), 0u) << c.size;
        EXPECT_GE(points.size(), c.atLeast) << c.keep.x;
        EXPECT_GE(MinSpacing(points), 0.1f * 0.9999f);
        const float half = c.size / 2;
        for (Vector2 p : points) {
            ASSERT_TRUE(c.keep.Contains(p)) << p.x << ", " << p.y;
            ASSERT_LE((p - Vector2(half, half)).magnitude(), half * 1.000001f);
        }
    }
    Random::InitState(5);
    EXPECT_TRUE(PoissonDiscSampling::GeneratePointsCircle(0.1f, 4, 30, Rect(5, 5, 3, 3)).empty()) << "off the disc";
    EXPECT_TRUE(PoissonDiscSampling::GeneratePointsCircle(0.1f, 4, 30, Rect(0.3f, 0.3f, 0.2f, 0.2f)).empty())
        << "in the disc's square, outside the disc";
}

} // namespace
} // namespace powder
