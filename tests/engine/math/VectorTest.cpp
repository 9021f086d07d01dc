/*
 * Checks the vector value types against hand-worked results, and against GLM for the 3D cross and
 * dot products. Float results mostly go through the two Near overloads, which compare component by
 * component within an absolute tolerance, while the integer vectors are compared exactly with
 * their own equality operator. Where many inputs share one rule, a test walks a local table of
 * cases and uses SCOPED_TRACE so a failure shows which row broke. The tests share no state, so
 * they can run in any order. Several later checks lean on operations tested elsewhere here, such
 * as Angle and magnitude in the Slerp test, so a fault there can show up in more than one test.
 */
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using powder::Vector2;
using powder::Vector2Int;
using powder::Vector3;

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    // The bound is inclusive, so a tolerance of 0 demands equal components. A NaN component makes
    // its comparison false and is reported as a failure, which lets the zero-length cases below
    // catch a division by zero. The vectors' own operator== is avoided because it has its own
    // built-in threshold.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs expected ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult Near(Vector2 actual, Vector2 expected, float tolerance = 1e-5f) {
    // The type of the first argument picks this overload, so callers can write the expected value
    // as a plain brace list.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") vs expected (" << expected.x
                                         << ", " << expected.y << ")";
}

TEST(Vector3Test, DefaultIsZeroAndConstantsPointAlongTheLeftHandedAxes) {
    const Vector3 v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    struct Case {
        const char* name;
        Vector3 value;
        float x, y, z;
    };
    const Case cases[] = {
        {"zero", Vector3::zero(), 0, 0, 0},       {"one", Vector3::one(), 1, 1, 1},
        {"up", Vector3::up(), 0, 1, 0},           {"down", Vector3::down(), 0, -1, 0},
        {"left", Vector3::left(), -1, 0, 0},      {"right", Vector3::right(), 1, 0, 0},
        {"forward", Vector3::forward(), 0, 0, 1}, {"back", Vector3::back(), 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.x, c.x);
        EXPECT_EQ(c.value.y, c.y);
        EXPECT_EQ(c.value.z, c.z);
    }
}

TEST(Vector3Test, ArithmeticOperators) {
    const Vector3 a(1, 2, 3);
    const Vector3 b(4, -5, 6);
    EXPECT_TRUE(Near(a + b, {5, -3, 9}));
    EXPECT_TRUE(Near(a - b, {-3, 7, -3}));
    EXPECT_TRUE(Near(a * 2.0f, {2, 4, 6}));
    EXPECT_TRUE(Near(2.0f * a, {2, 4, 6}));
    EXPECT_TRUE(Near(b / 2.0f, {2, -2.5f, 3}));
    EXPECT_TRUE(Near(-a, {-1, -2, -3}));

    // One variable runs through the four compound operators, each step starting from the last: (1,
    // 2, 3) becomes (5, -3, 9), then b again, then (12, -15, 18), then (2, -2.5, 3). An early
    // failure therefore carries into the later checks.
    Vector3 c = a;
    c += b;
    EXPECT_TRUE(Near(c, {5, -3, 9}));
    c -= a;
    EXPECT_TRUE(Near(c, b));
    c *= 3.0f;
    EXPECT_TRUE(Near(c, {12, -15, 18}));
    c /= 6.0f;
    EXPECT_TRUE(Near(c, {2, -2.5f, 3}));
}

TEST(Vector3Test, IndexReadsAndWritesComponentsAndRejectsOthers) {
    Vector3 v(7, 8, 9);
    EXPECT_EQ(v[0], 7.0f);
    EXPECT_EQ(v[1], 8.0f);
    EXPECT_EQ(v[2], 9.0f);
    v[1] = -1.0f;
    EXPECT_EQ(v.y, -1.0f);
    // Reading through a const reference selects the const form of the index operator, which must
    // apply the same bounds on both sides: 3 is the first index too high and -1 the first too low.
    const Vector3& constant = v;
    EXPECT_EQ(constant[2], 9.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(constant[-1], std::out_of_range);
}

TEST(Vector3Test, EqualityHoldsWhenSquaredDistanceIsBelowOneTenBillionth) {
    struct Case {
        Vector3 offset;
        bool equal;
    };
    // The squared distance, not each component, is compared with 1e-10.
    const Case cases[] = {
        {{0, 0, 0}, true},
        {{0.9e-5f, 0, 0}, true},              // 8.1e-11
        {{1.1e-5f, 0, 0}, false},             // 1.21e-10
        {{0, 0, -1.1e-5f}, false},            // sign does not matter
        {{0.5e-5f, 0.5e-5f, 0.5e-5f}, true},  // 7.5e-11
        {{0.6e-5f, 0.6e-5f, 0.6e-5f}, false}, // 1.08e-10 although each component alone would pass
    };
    // Starting from the origin keeps base + offset exactly equal to the offset. A larger base
    // would round the sum to the float spacing there and blur cases this close to the threshold.
    const Vector3 base(0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y << ", " << c.offset.z);
        EXPECT_EQ(base == base + c.offset, c.equal);
        // Inequality must stay the exact opposite of equality, including next to the threshold.
        EXPECT_EQ(base != base + c.offset, !c.equal);
    }
}

TEST(Vector3Test, MagnitudeAndNormalization) {
    const Vector3 v(3, 4, 12);
    // 9 + 16 + 144 = 169, whose root is 13, so both expected lengths are whole numbers.
    EXPECT_FLOAT_EQ(v.sqrMagnitude(), 169.0f);
    EXPECT_FLOAT_EQ(v.magnitude(), 13.0f);
    EXPECT_TRUE(Near(v.normalized(), {3.0f / 13, 4.0f / 13, 12.0f / 13}));
    // Too short to have a direction gives zero; just above the 1e-5 cut-off still normalises.
    EXPECT_TRUE(Near(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero(), 0.0f));
    // Dividing by the zero length would produce NaN, which Near rejects, so this pins the exact
    // zero result.
    EXPECT_TRUE(Near(Vector3(0, 0, 0).normalized(), Vector3::zero(), 0.0f));
    EXPECT_TRUE(Near(Vector3(0, 2e-5f, 0).normalized(), Vector3::up()));

    // Normalize changes the vector in place, whereas normalized() above returns the result and
    // works on a const vector.
    Vector3 w(0, -5, 0);
    w.Normalize();
    EXPECT_TRUE(Near(w, Vector3::down()));
}

TEST(Vector3Test, CrossFollowsTheLeftHandedAxesAndAgreesWithGlm) {
    // These three products go round the axes in cyclic order. Swapping the operands would flip the
    // sign of each result, so the checks fix the argument order as well as the formula.
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right()));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward()));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up()));
    // The last pair is parallel, so its cross product is zero while its dot product is 6. The
    // first pair gives (-14, -12.5, 13) and 7.5.
    const Vector3 pairs[][2] = {{{1, 2, 3}, {-4, 5, 0.5f}}, {{0.3f, -7, 2}, {2, 2, -9}}, {{1, 1, 1}, {2, 2, 2}}};
    for (const auto& pair : pairs) {
        const Vector3 ours = Vector3::Cross(pair[0], pair[1]);
        const glm::vec3 theirs =
            glm::cross(glm::vec3(pair[0].x, pair[0].y, pair[0].z), glm::vec3(pair[1].x, pair[1].y, pair[1].z));
        EXPECT_TRUE(Near(ours, {theirs.x, theirs.y, theirs.z}));
        EXPECT_FLOAT_EQ(Vector3::Dot(pair[0], pair[1]), glm::dot(glm::vec3(pair[0].x, pair[0].y, pair[0].z),
                                                                 glm::vec3(pair[1].x, pair[1].y, pair[1].z)));
    }
}

TEST(Vector3Test, LerpClampsItsParameterAndLerpUnclampedExtrapolates) {
    const Vector3 a(1, 2, 3);
    const Vector3 b(3, 6, -5);
    struct Case {
        float t;
        Vector3 clamped;
        Vector3 unclamped;
    };
    // b - a is (2, 4, -8). At t = -0.5 the unclamped result is a minus half of that, (0, 0, 7),
    // and at 1.5 it is (4, 8, -9), while the clamped form stops at a and b.
    const Case cases[] = {
        {-0.5f, a, {0, 0, 7}}, {0.0f, a, a}, {0.25f, {1.5f, 3, 1}, {1.5f, 3, 1}}, {1.0f, b, b}, {1.5f, b, {4, 8, -9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_TRUE(Near(Vector3::Lerp(a, b, c.t), c.clamped));
        EXPECT_TRUE(Near(Vector3::LerpUnclamped(a, b, c.t), c.unclamped));
    }
}

TEST(Vector3Test, SlerpTurnsDirectionByAngleAndBlendsLengthLinearly) {
    const Vector3 a = Vector3::right() * 2.0f;
    const Vector3 b = Vector3(0, 1, 1) * (4.0f / std::sqrt(2.0f)); // length 4, 90 degrees from a
    // Length goes from 2 to 4 as the angle goes from 0 to 90 degrees, so t = 0.5 expects length 3
    // at 45 degrees and t = 0.1 expects length 2.2 at 9 degrees.
    for (const float t : {0.0f, 0.1f, 0.5f, 0.8f, 1.0f}) {
        SCOPED_TRACE(t);
        const Vector3 result = Vector3::Slerp(a, b, t);
        EXPECT_NEAR(result.magnitude(), 2.0f + 2.0f * t, 1e-5f);
        EXPECT_NEAR(Vector3::Angle(a, result), 90.0f * t, 1e-3f);
        // The angles to a and to b must add up to 90 degrees, which holds only if the result lies
        // in the plane of a and b, between them. The angle to a alone would also accept a turn out
        // of that plane.
        EXPECT_NEAR(Vector3::Angle(result, b), 90.0f * (1.0f - t), 1e-3f);
    }
    // A unit vector halfway between two perpendicular axes has both components equal to the root
    // of 0.5, about 0.7071.
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right(), Vector3::forward(), 0.5f), {h, 0, h}));
    // Clamped parameter.
    EXPECT_TRUE(Near(Vector3::Slerp(a, b, -0.5f), a));
    EXPECT_TRUE(Near(Vector3::Slerp(a, b, 1.5f), b));
}

TEST(Vector3Test, SlerpHandlesDegenerateInputs) {
    // Opposite directions turn through some perpendicular.
    const Vector3 half = Vector3::Slerp(Vector3::right(), Vector3::left() * 3.0f, 0.5f);
    // Lengths 1 and 3 blend to 2 at the midpoint. The zero dot product then requires a quarter
    // turn without fixing which perpendicular is chosen.
    EXPECT_NEAR(half.magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(half, Vector3::right()), 0.0f, 1e-5f);
    // Same direction only changes length.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::up(), Vector3::up() * 3.0f, 0.5f), {0, 2, 0}));
    // A zero end has no direction: falls back to a straight blend.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::zero(), Vector3::up() * 2.0f, 0.25f), {0, 0.5f, 0}));
}

TEST(Vector3Test, ProjectionsAngleAndReflection) {
    const Vector3 v(1, 2, 3);
    // The length of the target cancels out: the dot product is 10, the squared length 25, and 10 /
    // 25 of (0, 5, 0) is (0, 2, 0).
    EXPECT_TRUE(Near(Vector3::Project(v, Vector3::up() * 5.0f), {0, 2, 0}));
    EXPECT_TRUE(Near(Vector3::Project(v, Vector3(1, 1, 0)), {1.5f, 1.5f, 0}));
    EXPECT_TRUE(Near(Vector3::Project(v, Vector3::zero()), Vector3::zero(), 0.0f));
    // The plane normal has length 0.5 here, so the caller need not pass a unit normal.
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3::up() * 0.5f), {1, 0, 3}));
    // The part along the normal is subtracted twice: the dot product is -1, so 2 is added to y and
    // -1 becomes 1.
    EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up()), {1, 1, 0}));
    EXPECT_TRUE(Near(Vector3::Scale(v, Vector3(2, -1, 0.5f)), {2, -2, 1.5f}));
    EXPECT_TRUE(Near(Vector3::Min(v, Vector3(0, 5, 3)), {0, 2, 3}));
    EXPECT_TRUE(Near(Vector3::Max(v, Vector3(0, 5, 3)), {1, 5, 3}));
    EXPECT_FLOAT_EQ(Vector3::Distance(v, Vector3(4, 6, 3)), 5.0f);

    struct Case {
        Vector3 from, to;
        float degrees;
    };
    // A zero vector on either side is expected to give 0 degrees. In the last row the cosine
    // differs from 1 by about 5e-9, which a float cannot hold, so an angle taken from a float
    // cosine would come out as 0 instead of about 0.0057 and miss the tolerance.
    const Case cases[] = {
        {Vector3::right(), Vector3::up(), 90.0f},
        {Vector3::right() * 3.0f, Vector3(1, 1, 0), 45.0f},
        {Vector3::right(), Vector3::left(), 180.0f},
        {Vector3::forward(), Vector3::forward() * 2.0f, 0.0f},
        {Vector3::zero(), Vector3::up(), 0.0f},
        {Vector3::up(), Vector3::zero(), 0.0f},
        {Vector3::right(), Vector3(1, 1e-4f, 0), 1e-4f * 57.29578f}, // tiny angles stay resolvable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        // The allowance grows with the angle, from 1e-4 degrees at 0 to about 0.018 at 180,
        // because float error grows with the value.
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-4f * (1.0f + c.degrees));
    }
}

TEST(Vector3Test, MoveTowardsAndClampMagnitudeNeverOvershoot) {
    const Vector3 from(0, 0, 0);
    const Vector3 to(3, 4, 0);
    // The distance is 5, so a step of 2.5 lands halfway. The next lines cover a step that just
    // reaches the target, one that would pass it, and a start already at the target, where there
    // is no direction to move in.
    EXPECT_TRUE(Near(Vector3::MoveTowards(from, to, 2.5f), {1.5f, 2, 0}));
    EXPECT_TRUE(Near(Vector3::MoveTowards(from, to, 5.0f), to));
    EXPECT_TRUE(Near(Vector3::MoveTowards(from, to, 100.0f), to));
    EXPECT_TRUE(Near(Vector3::MoveTowards(to, to, 1.0f), to));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(to, 2.5f), {1.5f, 2, 0}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(to, 6.0f), to));
}

TEST(Vector3Test, ConvertsToAndFromVector2) {
    // Lifting a 2D vector sets z to 0 unless a z is given, and ToVector2 drops z. Zero tolerance
    // is used because no arithmetic is involved.
    const Vector3 lifted(Vector2(1.5f, -2));
    EXPECT_TRUE(Near(lifted, {1.5f, -2, 0}, 0.0f));
    EXPECT_TRUE(Near(Vector3(Vector2(1, 2), 7), {1, 2, 7}, 0.0f));
    EXPECT_TRUE(Near(Vector3(4, 5, 6).ToVector2(), Vector2(4, 5), 0.0f));
}

TEST(Vector2Test, ConstantsOperatorsAndEquality) {
    const Vector2 v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_TRUE(Near(Vector2::up(), {0, 1}, 0.0f));
    EXPECT_TRUE(Near(Vector2::down(), {0, -1}, 0.0f));
    EXPECT_TRUE(Near(Vector2::left(), {-1, 0}, 0.0f));
    EXPECT_TRUE(Near(Vector2::right(), {1, 0}, 0.0f));
    EXPECT_TRUE(Near(Vector2::one(), {1, 1}, 0.0f));

    const Vector2 a(1, 2);
    const Vector2 b(-3, 0.5f);
    EXPECT_TRUE(Near(a + b, {-2, 2.5f}));
    EXPECT_TRUE(Near(a - b, {4, 1.5f}));
    EXPECT_TRUE(Near(3.0f * a, {3, 6}));
    EXPECT_TRUE(Near(a / 4.0f, {0.25f, 0.5f}));
    // The steps run (1, 2) to (-2, 2.5), (-4, 5), (-5, 4) and finally (-2.5, 2); only the end
    // value is checked.
    Vector2 c = a;
    c += b;
    c *= 2.0f;
    c -= Vector2(1, 1);
    c /= 2.0f;
    EXPECT_TRUE(Near(c, {-2.5f, 2}));
    EXPECT_TRUE(Near(-c, {2.5f, -2}));

    EXPECT_TRUE(a == a + Vector2(0.9e-5f, 0));
    EXPECT_FALSE(a == a + Vector2(1.1e-5f, 0));
    EXPECT_FALSE(a == a + Vector2(0.8e-5f, 0.8e-5f)); // 1.28e-10 summed
    EXPECT_TRUE(a != b);

    Vector2 indexed(5, 6);
    indexed[0] = 9.0f;
    EXPECT_EQ(indexed[0], 9.0f);
    EXPECT_EQ(indexed[1], 6.0f);
    EXPECT_THROW(indexed[2], std::out_of_range);
}

TEST(Vector2Test, MagnitudeNormalizationAndHelpers) {
    const Vector2 v(3, 4);
    EXPECT_FLOAT_EQ(v.magnitude(), 5.0f);
    EXPECT_FLOAT_EQ(v.sqrMagnitude(), 25.0f);
    EXPECT_TRUE(Near(v.normalized(), {0.6f, 0.8f}));
    EXPECT_TRUE(Near(Vector2(1e-6f, 1e-6f).normalized(), Vector2::zero(), 0.0f));
    EXPECT_TRUE(Near(Vector2::Lerp(Vector2::zero(), v, 2.0f), v));
    EXPECT_TRUE(Near(Vector2::Lerp(Vector2::zero(), v, -1.0f), Vector2::zero()));
    EXPECT_TRUE(Near(Vector2::LerpUnclamped(Vector2::zero(), v, 2.0f), {6, 8}));
    EXPECT_FLOAT_EQ(Vector2::Dot(v, Vector2(-1, 2)), 5.0f);
    EXPECT_FLOAT_EQ(Vector2::Distance(v, Vector2(0, 0)), 5.0f);
    EXPECT_NEAR(Vector2::Angle(Vector2::right(), Vector2(-1, 1)), 135.0f, 1e-4f);
    EXPECT_NEAR(Vector2::Angle(Vector2::right(), Vector2(1, -1)), 45.0f, 1e-4f); // unsigned
    EXPECT_EQ(Vector2::Angle(Vector2::zero(), Vector2::up()), 0.0f);
    // A step of 1 along a distance of 5 covers one fifth of (3, 4).
    EXPECT_TRUE(Near(Vector2::MoveTowards(Vector2::zero(), v, 1.0f), {0.6f, 0.8f}));
    EXPECT_TRUE(Near(Vector2::MoveTowards(Vector2::zero(), v, 9.0f), v));
    EXPECT_TRUE(Near(Vector2::ClampMagnitude(v, 1.0f), {0.6f, 0.8f}));
    EXPECT_TRUE(Near(Vector2::Reflect(Vector2(2, -3), Vector2::up()), {2, 3}));
    EXPECT_TRUE(Near(Vector2::Scale(v, Vector2(2, 0.5f)), {6, 2}));
    EXPECT_TRUE(Near(Vector2::Min(v, Vector2(5, -1)), {3, -1}));
    EXPECT_TRUE(Near(Vector2::Max(v, Vector2(5, -1)), {5, 4}));
}

TEST(Vector2IntTest, ArithmeticEqualityAndConversion) {
    const Vector2Int a(3, -4);
    const Vector2Int b(1, 2);
    EXPECT_EQ(a + b, Vector2Int(4, -2));
    EXPECT_EQ(a - b, Vector2Int(2, -6));
    EXPECT_EQ(a * 2, Vector2Int(6, -8));
    EXPECT_EQ(2 * a, Vector2Int(6, -8));
    EXPECT_EQ(-a, Vector2Int(-3, 4));
    EXPECT_NE(a, b);
    // The running value goes from (3, -4) to (4, -2), then (4, -3), then (12, -9).
    Vector2Int c = a;
    c += b;
    c -= Vector2Int(0, 1);
    c *= 3;
    EXPECT_EQ(c, Vector2Int(12, -9));
    EXPECT_EQ(Vector2Int::Scale(a, b), Vector2Int(3, -8));
    EXPECT_EQ(Vector2Int::Min(a, b), Vector2Int(1, -4));
    EXPECT_EQ(Vector2Int::Max(a, b), Vector2Int(3, 2));
    EXPECT_EQ(a.sqrMagnitude(), 25);
    EXPECT_FLOAT_EQ(a.magnitude(), 5.0f);
    EXPECT_FLOAT_EQ(Vector2Int::Distance(a, Vector2Int(0, 0)), 5.0f);
    EXPECT_EQ(a[0], 3);
    EXPECT_EQ(a[1], -4);
    EXPECT_THROW(a[2], std::out_of_range);

    // Copy initialisation compiles only while the conversion to Vector2 is implicit, so this line
    // also guards that.
    const Vector2 widened = a;
    EXPECT_TRUE(Near(widened, {3, -4}, 0.0f));
    EXPECT_EQ(Vector2Int().x, 0);
    EXPECT_EQ(Vector2Int().y, 0);
}

TEST(Vector2IntTest, RoundingFromVector2) {
    struct Case {
        Vector2 v;
        Vector2Int floor, ceil, round;
    };
    // The negative components tell the modes apart: floor takes -0.2 to -1, where truncation would
    // give 0. Rounding 2.5 and -2.5 gives 2 and -2, where rounding halves away from zero would
    // give 3 and -3. Whole numbers must come through unchanged in each mode.
    const Case cases[] = {
        {{1.5f, -1.5f}, {1, -2}, {2, -1}, {2, -2}},   {{2.5f, -2.5f}, {2, -3}, {3, -2}, {2, -2}}, // halves go to even
        {{0.49f, -0.2f}, {0, -1}, {1, 0}, {0, 0}},    {{7.0f, -7.0f}, {7, -7}, {7, -7}, {7, -7}},
        {{3.51f, -3.51f}, {3, -4}, {4, -3}, {4, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << ", " << c.v.y);
        EXPECT_EQ(Vector2Int::FloorToInt(c.v), c.floor);
        EXPECT_EQ(Vector2Int::CeilToInt(c.v), c.ceil);
        EXPECT_EQ(Vector2Int::RoundToInt(c.v), c.round);
    }
}

} // namespace
