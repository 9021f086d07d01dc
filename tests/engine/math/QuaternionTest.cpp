/*
 * Checks quaternion rotations in three ways: against results worked by hand, against rules such as
 * an inverse undoing its turn, and against glm as an outside reference. The engine's angles are in
 * degrees and pass through Radians before they reach glm or the standard trigonometry. Several
 * tests loop over SampleRotations and kSampleVectors, so a new sample widens all of them.
 * SameRotation accepts q and -q as one rotation, while NearComponents also demands the same signs.
 */
#include "engine/math/Quaternion.h"

#include "engine/math/Vector3.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using powder::Quaternion;
using powder::Vector3;

constexpr float kPi = 3.14159265358979f;

float Radians(float degrees) {
    return degrees * kPi / 180.0f;
}
glm::vec3 ToGlm(Vector3 v) {
    return {v.x, v.y, v.z};
}
glm::quat ToGlm(Quaternion q) {
    return glm::quat(q.w, q.x, q.y, q.z);
} // glm takes w first
// The fields are read by name, so glm's own component order does not matter here; the engine's
// type takes w last.
Quaternion FromGlm(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
Vector3 FromGlm(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

/// Angle in degrees of the rotation between a and b, computed here independently of the engine. Uses the 4D chord
/// and its complement, which stays accurate for tiny angles, and treats q and -q alike.
float RotationDistanceDegrees(Quaternion a, Quaternion b) {
    // Dividing by the lengths lets callers pass quaternions that are not unit length. A zero
    // quaternion gives NaN, which SameRotation then reports as a failure.
    const float la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w);
    const float lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w);
    float ax = a.x / la, ay = a.y / la, az = a.z / la, aw = a.w / la;
    float bx = b.x / lb, by = b.y / lb, bz = b.z / lb, bw = b.w / lb;
    // Both signs stand for one rotation. Flipping b towards a keeps the 4D angle within 90
    // degrees, so the reported turn is never more than 180.
    if (ax * bx + ay * by + az * bz + aw * bw < 0.0f) {
        bx = -bx, by = -by, bz = -bz, bw = -bw;
    }
    // For unit quaternions at a 4D angle p, this chord is 2 sin(p / 2) and the sum below is 2
    // cos(p / 2).
    const float difference =
        std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by) + (az - bz) * (az - bz) + (aw - bw) * (aw - bw));
    const float sum =
        std::sqrt((ax + bx) * (ax + bx) + (ay + by) * (ay + by) + (az + bz) * (az + bz) + (aw + bw) * (aw + bw));
    // atan2 yields p / 2, and the turn in space is 2p, hence the factor 4. For a 90 degree turn p
    // is 45, the lengths are about 0.765 and 1.848, atan2 gives 22.5 degrees, and four times that
    // is 90.
    return 4.0f * std::atan2(difference, sum) * 180.0f / kPi;
}

std::string Describe(Quaternion q) {
    std::ostringstream out;
    out << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
    return out.str();
}

::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected, float toleranceDegrees = 2e-3f) {
    const float distance = RotationDistanceDegrees(actual, expected);
    // A NaN distance fails this comparison, so a broken quaternion never counts as a match.
    if (distance <= toleranceDegrees) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Describe(actual) << " vs expected " << Describe(expected) << " differ by "
                                         << distance << " degrees";
}

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs expected ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult NearComponents(Quaternion actual, Quaternion expected, float tolerance = 1e-5f) {
    // Stricter than SameRotation: q and -q turn vectors alike but do not match here.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance && std::fabs(actual.w - expected.w) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Describe(actual) << " vs expected " << Describe(expected);
}

// The axis may have any length except zero: AngleAxis normalises it, and the tests normalise it
// themselves before handing it to glm.
struct AxisAngle {
    float degrees;
    Vector3 axis;
};

// Covers no turn, negative and tiny angles, one just short of a half turn, and angles beyond a
// half and a full turn. The list is built once on the first call, so the returned reference stays
// valid for the loops.
const std::vector<AxisAngle>& SampleRotations() {
    static const std::vector<AxisAngle> samples = {
        {0, {0, 1, 0}},       {90, {0, 1, 0}},         {-90, {1, 0, 0}},   {37, {1, 2, 3}},
        {170, {-2, 0.5f, 1}}, {200, {0.3f, -1, 0.2f}}, {359, {0, 0, 1}},   {-123.4f, {4, -1, -2}},
        {1e-3f, {1, 1, 0}},   {179.99f, {0, 1, 1}},    {725, {-1, -1, 1}},
    };
    return samples;
}

// The zero vector is included because no rotation may move it.
const Vector3 kSampleVectors[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-4, 0.5f, 2}, {0, 0, 0}};

TEST(QuaternionTest, DefaultIsIdentity) {
    const Quaternion q;
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    const Quaternion identity = Quaternion::identity();
    EXPECT_TRUE(NearComponents(identity, {0, 0, 0, 1}, 0.0f));
    for (const Vector3& v : kSampleVectors) {
        // The tolerance is zero: the identity must return each vector unchanged, without rounding.
        EXPECT_TRUE(Near(q * v, v, 0.0f));
    }
}

// A positive quarter turn takes forward to right about up, up to forward about right, and right to
// up about forward. These three fix the handedness; a change of sign in the formula would fail all
// of them.
TEST(QuaternionTest, PositiveAnglesTurnTheLeftHandedAxesAsDocumented) {
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right()));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::right()) * Vector3::up(), Vector3::forward()));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::forward()) * Vector3::right(), Vector3::up()));
    // And the other way for negative angles.
    EXPECT_TRUE(Near(Quaternion::AngleAxis(-90, Vector3::up()) * Vector3::forward(), Vector3::left()));
}

TEST(QuaternionTest, AngleAxisIsTheStandardFormulaWithTheAxisNormalised) {
    // A quaternion holds half the angle, so a turn of 60 degrees uses the sine and cosine of 30.
    // The axis (3, 0, 4) has length 5, which gives the factors 0.6 and 0.8.
    const float s = std::sin(Radians(30)), c = std::cos(Radians(30));
    EXPECT_TRUE(NearComponents(Quaternion::AngleAxis(60, Vector3(0, 2, 0)), {0, s, 0, c}));
    EXPECT_TRUE(NearComponents(Quaternion::AngleAxis(60, Vector3(3, 0, 4)), {0.6f * s, 0, 0.8f * s, c}));
    // A zero axis has no direction and normalising it would be 0 / 0, so the result must be
    // exactly the identity.
    EXPECT_TRUE(NearComponents(Quaternion::AngleAxis(45, Vector3::zero()), Quaternion::identity(), 0.0f));
}

// Eleven samples make 121 pairs, each tried on six vectors. Turning a vector twice adds up
// rounding errors, hence the looser 1e-4.
TEST(QuaternionTest, ProductsApplyTheRightOperandFirst) {
    for (const AxisAngle& first : SampleRotations()) {
        for (const AxisAngle& second : SampleRotations()) {
            const Quaternion a = Quaternion::AngleAxis(first.degrees, first.axis);
            const Quaternion b = Quaternion::AngleAxis(second.degrees, second.axis);
            for (const Vector3& v : kSampleVectors) {
                EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-4f));
            }
        }
    }
}

TEST(QuaternionTest, ProductsAndRotatedVectorsAgreeWithGlm) {
    for (const AxisAngle& first : SampleRotations()) {
        const Quaternion a = Quaternion::AngleAxis(first.degrees, first.axis);
        // glm::angleAxis expects radians and a unit axis, so both are converted here.
        const glm::quat ga = glm::angleAxis(Radians(first.degrees), glm::normalize(ToGlm(first.axis)));
        SCOPED_TRACE(testing::Message() << "first " << first.degrees);
        // The signs must agree too: for 200 degrees w is cos(100), about -0.17, and AngleAxis may
        // not flip it to positive. ASSERT ends the test on a mismatch, since the later comparisons
        // all build on a and ga being equal.
        ASSERT_TRUE(NearComponents(a, FromGlm(ga)));
        for (const Vector3& v : kSampleVectors) {
            EXPECT_TRUE(Near(a * v, FromGlm(ga * ToGlm(v)), 1e-4f));
        }
        for (const AxisAngle& second : SampleRotations()) {
            const Quaternion b = Quaternion::AngleAxis(second.degrees, second.axis);
            const glm::quat gb = glm::angleAxis(Radians(second.degrees), glm::normalize(ToGlm(second.axis)));
            EXPECT_TRUE(NearComponents(a * b, FromGlm(ga * gb))) << "second " << second.degrees;
        }
        // Both inputs are unit length here, so the inverse is just the conjugate.
        EXPECT_TRUE(NearComponents(Quaternion::Inverse(a), FromGlm(glm::inverse(ga))));
    }
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    // X first turns forward down; Y then leaves down alone. Y first would have given right.
    EXPECT_TRUE(Near(Quaternion::Euler(90, 90, 0) * Vector3::forward(), Vector3::down()));
    // Z first turns right up; Y then leaves up alone. Y first would have given back.
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 90) * Vector3::right(), Vector3::up()));
    // Z first turns right up; X then turns up forward.
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 90) * Vector3::right(), Vector3::forward()));
    EXPECT_TRUE(NearComponents(Quaternion::Euler(Vector3(10, 20, 30)), Quaternion::Euler(10, 20, 30), 0.0f));

    // Nine angles on three axes make 729 combinations, with negative ones and some beyond a full
    // turn among them.
    const float angles[] = {-200, -90, -33, 0, 15, 90, 135, 271, 400};
    for (const float x : angles) {
        for (const float y : angles) {
            for (const float z : angles) {
                SCOPED_TRACE(testing::Message() << x << ", " << y << ", " << z);
                // The right operand acts first, so Z stands last in the product and Y first.
                const Quaternion composed = Quaternion::AngleAxis(y, Vector3::up()) *
                                            Quaternion::AngleAxis(x, Vector3::right()) *
                                            Quaternion::AngleAxis(z, Vector3::forward());
                const Quaternion euler = Quaternion::Euler(x, y, z);
                // The composed product is matched sign for sign, while the glm product below is
                // compared only as a rotation.
                EXPECT_TRUE(NearComponents(euler, composed));
                const glm::quat reference = glm::angleAxis(Radians(y), glm::vec3(0, 1, 0)) *
                                            glm::angleAxis(Radians(x), glm::vec3(1, 0, 0)) *
                                            glm::angleAxis(Radians(z), glm::vec3(0, 0, 1));
                EXPECT_TRUE(SameRotation(euler, FromGlm(reference)));
            }
        }
    }
}

TEST(QuaternionTest, EulerAnglesReadBackInRangeAndRebuildTheSameRotation) {
    // The values crowd around 90 and -90, where forward points straight down or up and the angles
    // become hard to separate.
    const float xs[] = {-450,  -270,    -135, -90, -89.99f, -45, -10,    0,   30,
                        89.9f, 89.999f, 90,   91,  180,     270, 359.9f, 400, 725};
    const float others[] = {-450, -135, -10, 0, 30, 90, 180, 270, 359.9f, 725};
    for (const float x : xs) {
        for (const float y : others) {
            for (const float z : others) {
                SCOPED_TRACE(testing::Message() << x << ", " << y << ", " << z);
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Vector3 e = q.eulerAngles();
                for (const float angle : {e.x, e.y, e.z}) {
                    EXPECT_GE(angle, 0.0f);
                    // The upper bound is strict: an angle that rounds to 360 has to be folded to
                    // 0.
                    EXPECT_LT(angle, 360.0f);
                }
                // The angles read back may differ from those put in, since 120, 0, 0 comes back as
                // 60, 180, 180. The rotations are therefore compared and not the angles.
                EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << e.x << ", " << e.y << ", " << e.z;
            }
        }
    }
}

TEST(QuaternionTest, EulerAnglesReadBackTheInputAnglesWhenTheyAreCanonical) {
    struct Case {
        Vector3 input, expected;
    };
    // Ordinary angles are folded into 0 to 360: -30 becomes 330, 400 becomes 40 and 725 becomes 5.
    // In the locked rows z reads 0 and y takes the rest: 30 - 20 = 10 at x = 90, and 30 + 20 = 50
    // at x = -90.
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{390, 400, 725}, {30, 40, 5}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 180, 0}, {0, 180, 0}},
        {{10, -170, 5}, {10, 190, 5}},
        // Past the pole the same rotation reads back with x mirrored and y, z turned half round.
        {{120, 0, 0}, {60, 180, 180}},
        // Gimbal lock: only y - z (x = 90) or y + z (x = -90) matters; it all goes to y.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{270, 0, 45}, {270, 45, 0}},
        // 450 is 90 again, but its rounded half-angle sine and cosine differ, which leaves noise to fold away.
        {{450, 30, 20}, {90, 10, 0}},
        {{450, 0, 45}, {90, 315, 0}},
        {{450, 100, -15}, {90, 115, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input.x << ", " << c.input.y << ", " << c.input.z);
        const Vector3 e = Quaternion::Euler(c.input).eulerAngles();
        // Compare angles on the circle so 359.9999 and 0 count as close.
        for (int i = 0; i < 3; ++i) {
            // std::remainder returns the distance to the nearest multiple of 360, so 359.9999
            // against 0 gives -0.0001 and not almost a full turn.
            const float difference = std::remainder(e[i] - c.expected[i], 360.0f);
            EXPECT_NEAR(difference, 0.0f, 2e-3f) << "component " << i << " read " << e[i];
        }
    }
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUpAsCloseAsPossible) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward()), Quaternion::identity()));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::AngleAxis(90, Vector3::up())));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::back()), Quaternion::AngleAxis(180, Vector3::up())));

    struct Case {
        Vector3 forward, up;
    };
    // The up vectors need be neither unit length nor at right angles to forward; they only choose
    // the roll. The last row points up downwards, so the result must be rolled upside down.
    const Case cases[] = {
        {{1, 2, 3}, {0, 1, 0}},  {{-2, -1, 0.5f}, {0.3f, 1, -0.2f}},
        {{0, 1, 1}, {1, 0, 0}},  {{0.1f, -5, 0.2f}, {0, 0, 1}},
        {{0, 0, -1}, {0, 1, 0}}, {{-1, 0, -0.01f}, {0, 2, 0}},
        {{3, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forward.x << ", " << c.forward.y << ", " << c.forward.z);
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        const Vector3 direction = c.forward.normalized();
        EXPECT_TRUE(Near(q * Vector3::forward(), direction));
        // Up cannot stay as given when it is not at right angles to forward. The checks that
        // follow require it to be at right angles, in the plane of both inputs and on the side of
        // the given up.
        const Vector3 rotatedUp = q * Vector3::up();
        EXPECT_NEAR(Vector3::Dot(rotatedUp, direction), 0.0f, 1e-5f);
        // The rotated up lies in the plane of forward and up, on up's side.
        EXPECT_NEAR(Vector3::Dot(rotatedUp, Vector3::Cross(direction, c.up)), 0.0f, 1e-5f);
        EXPECT_GT(Vector3::Dot(rotatedUp, c.up), 0.0f);
        // In these left-handed axes, up cross forward is right, so this order of operands matters;
        // swapping them would give left.
        EXPECT_TRUE(Near(q * Vector3::right(), Vector3::Cross(c.up, direction).normalized()));

        // quatLookAtLH is the left-handed form and expects a unit direction, so forward is
        // normalised first.
        const glm::quat reference = glm::quatLookAtLH(glm::normalize(ToGlm(c.forward)), ToGlm(c.up));
        EXPECT_TRUE(SameRotation(q, FromGlm(reference)));
    }
}

TEST(QuaternionTest, LookRotationDegenerateInputsStillGiveRotations) {
    EXPECT_TRUE(NearComponents(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity(), 0.0f));
    // When forward is parallel to up their cross product is zero, and the roll is not determined.
    // The loop therefore checks only the unit length and the direction of forward, and leaves the
    // roll open.
    const Vector3 directions[] = {Vector3::up(), Vector3::down(), Vector3(0, 3, 0)};
    for (const Vector3& forward : directions) {
        const Quaternion q = Quaternion::LookRotation(forward, Vector3::up());
        EXPECT_NEAR(q.sqrMagnitude(), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * Vector3::forward(), forward.normalized()));
    }
    // A zero up fixes no roll either, so again only the length and direction are checked.
    const Quaternion noUp = Quaternion::LookRotation(Vector3::right(), Vector3::zero());
    EXPECT_NEAR(noUp.sqrMagnitude(), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(noUp * Vector3::forward(), Vector3::right()));
}

TEST(QuaternionTest, FromToRotationTurnsOneDirectionOntoTheOther) {
    struct Case {
        Vector3 from, to;
    };
    // Opposite vectors are the hard case: their cross product is zero, yet a half turn about some
    // axis at right angles is needed. The last row is almost opposite, and the {0, 0, 2} row shows
    // that length does not matter, since it needs no turn at all.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}},  {{1, 2, 3}, {-3, 0.5f, 2}}, {{0, 0, 2}, {0, 0, 5}},      {{1, 0, 0}, {-1, 0, 0}},
        {{0, 1, 0}, {0, -4, 0}}, {{1, 1, 1}, {-1, -1, -1}},  {{1, 0, 0}, {-1, 1e-4f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << ", " << c.from.y << ", " << c.from.z << " -> " << c.to.x << ", "
                                        << c.to.y << ", " << c.to.z);
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_NEAR(q.sqrMagnitude(), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized(), 1e-4f));
        // Shortest: the turn is exactly the angle between the vectors.
        EXPECT_NEAR(RotationDistanceDegrees(q, Quaternion::identity()), Vector3::Angle(c.from, c.to), 2e-3f);
    }
    // A zero vector has no direction to turn from, so the answer is exactly the identity.
    EXPECT_TRUE(NearComponents(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity(), 0));
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
    for (const AxisAngle& sample : SampleRotations()) {
        const Quaternion q = Quaternion::AngleAxis(sample.degrees, sample.axis);
        EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
        EXPECT_TRUE(NearComponents(q.Inverse(), Quaternion::Inverse(q), 0.0f));
        for (const Vector3& v : kSampleVectors) {
            EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v, 1e-4f));
        }
    }
    // A non-unit quaternion's inverse divides by its squared length.
    EXPECT_TRUE(NearComponents(Quaternion::Inverse({0, 2, 0, 2}), {0, -0.25f, 0, 0.25f}));
    // With zero length that division is impossible, and the identity is returned in its place.
    EXPECT_TRUE(NearComponents(Quaternion::Inverse({0, 0, 0, 0}), Quaternion::identity(), 0.0f));
}

TEST(QuaternionTest, EqualityComparesRotationsWithinTolerance) {
    // The two angles compared below, 0.1 and 0.2 degrees away, enclose the tolerance: the limit on
    // 1 - dot has to lie between about 4e-7 and 1.5e-6.
    const Quaternion q = Quaternion::AngleAxis(40, Vector3(1, 2, 0));
    EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));              // same rotation
    EXPECT_TRUE(q == Quaternion::AngleAxis(40.1f, Vector3(1, 2, 0)));  // 1 - cos(0.05 deg) is about 4e-7
    EXPECT_FALSE(q == Quaternion::AngleAxis(40.2f, Vector3(1, 2, 0))); // 1 - cos(0.1 deg) is about 1.5e-6
    EXPECT_TRUE(q != Quaternion::identity());
    // The sum is 5 - 12 + 21 + 2 = 16.
    EXPECT_FLOAT_EQ(Quaternion::Dot({1, 2, 3, 4}, {5, -6, 7, 0.5f}), 16.0f);
}

TEST(QuaternionTest, AngleMeasuresTheShortestTurnBetweenRotations) {
    struct Case {
        Quaternion a, b;
        float degrees;
    };
    // 350 degrees one way is 10 the other. For the quarter turns about up and right, the dot
    // product is cos(45) * cos(45) = 0.5, and twice acos(0.5) is 120. The 0.01 degree row needs
    // care: the cosine of its half angle differs from 1 by about 4e-9, which a float cannot hold,
    // so acos of the dot product alone would give 0.
    const Case cases[] = {
        {Quaternion::identity(), Quaternion::AngleAxis(30, Vector3::up()), 30},
        {Quaternion::identity(), Quaternion::AngleAxis(350, Vector3::up()), 10},
        {Quaternion::AngleAxis(20, Vector3::right()), Quaternion::AngleAxis(-70, Vector3::right()), 90},
        {Quaternion::AngleAxis(90, Vector3::up()), Quaternion::AngleAxis(90, Vector3::right()), 120},
        {Quaternion::AngleAxis(0.01f, Vector3::forward()), Quaternion::identity(), 0.01f},
        {Quaternion::identity(), Quaternion::AngleAxis(180, Vector3(1, 1, 1)), 180},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.degrees, 1e-3f) << c.degrees;
        EXPECT_NEAR(Quaternion::Angle(c.b, c.a), c.degrees, 1e-3f) << c.degrees;
    }
}

TEST(QuaternionTest, NormalizeScalesToUnitLengthAndFallsBackToIdentity) {
    EXPECT_TRUE(NearComponents(Quaternion(1, 1, 1, 1).normalized(), {0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(NearComponents(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity(), 0.0f));
    // normalized() returns a new value, while Normalize() changes q itself: the length is 5, so -3
    // and 4 become -0.6 and 0.8.
    Quaternion q(0, -3, 0, 4);
    q.Normalize();
    EXPECT_TRUE(NearComponents(q, {0, -0.6f, 0, 0.8f}));
}

TEST(QuaternionTest, LerpClampsTakesTheShortWayAndNormalises) {
    const Quaternion a = Quaternion::AngleAxis(10, Vector3::up());
    const Quaternion b = Quaternion::AngleAxis(90, Vector3::up());
    // The same rotation as b with every sign reversed. Blending towards it without a flip would go
    // the long way round.
    const Quaternion negatedB(-b.x, -b.y, -b.z, -b.w);
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, -1.0f), a));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 2.0f), b));
    // About a single axis a normalised lerp halfway is exactly the mid angle, whichever sign b has.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::AngleAxis(50, Vector3::up())));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negatedB, 0.5f), Quaternion::AngleAxis(50, Vector3::up())));
    for (const float t : {0.0f, 0.3f, 0.7f, 1.0f}) {
        EXPECT_NEAR(Quaternion::Lerp(a, negatedB, t).sqrMagnitude(), 1.0f, 1e-5f);
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negatedB, t), Quaternion::Lerp(a, b, t)));
    }
    // The expected value is the raw blend, which is not unit length; SameRotation divides the
    // length out. The dot product of a and b is cos(40), which is positive, so the formula needs
    // no sign flip.
    EXPECT_TRUE(SameRotation(Quaternion::LerpUnclamped(a, b, 1.5f).normalized(),
                             Quaternion(a.x + 1.5f * (b.x - a.x), a.y + 1.5f * (b.y - a.y), a.z + 1.5f * (b.z - a.z),
                                        a.w + 1.5f * (b.w - a.w))));
}

TEST(QuaternionTest, SlerpTurnsAtConstantSpeedAlongTheShortestPath) {
    for (const AxisAngle& first : SampleRotations()) {
        for (const AxisAngle& second : SampleRotations()) {
            const Quaternion a = Quaternion::AngleAxis(first.degrees, first.axis);
            const Quaternion b = Quaternion::AngleAxis(second.degrees, second.axis);
            const float total = RotationDistanceDegrees(a, b);
            for (const float t : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f}) {
                SCOPED_TRACE(testing::Message() << first.degrees << " -> " << second.degrees << " at " << t);
                const Quaternion s = Quaternion::Slerp(a, b, t);
                EXPECT_NEAR(s.sqrMagnitude(), 1.0f, 1e-5f);
                // Constant speed means that the part already turned is exactly t times the whole,
                // which a normalised lerp does not give between its ends and its middle.
                EXPECT_NEAR(RotationDistanceDegrees(a, s), t * total, 2e-2f);
                // glm::slerp also takes the short way, so it can serve as a reference for every
                // pair.
                const glm::quat reference = glm::slerp(ToGlm(a), ToGlm(b), t);
                EXPECT_TRUE(SameRotation(s, FromGlm(reference), 2e-2f));
            }
        }
    }
}

TEST(QuaternionTest, SlerpClampsAndSlerpUnclampedExtrapolates) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::AngleAxis(40, Vector3::up());
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -0.5f), a));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1.5f), b));
    // The turn is 40 degrees, so t = 1.5 reaches 60 and t = -0.5 goes back to -20.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::AngleAxis(60, Vector3::up())));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, -0.5f), Quaternion::AngleAxis(-20, Vector3::up())));
    // 270 one way is 90 the other: the short way is taken.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, Quaternion::AngleAxis(270, Vector3::up()), 0.5f),
                             Quaternion::AngleAxis(-45, Vector3::up())));
    // Nearly equal rotations fall back to a normalised blend and stay between them.
    const Quaternion c = Quaternion::AngleAxis(0.01f, Vector3::right());
    const Quaternion mid = Quaternion::Slerp(a, c, 0.5f);
    EXPECT_NEAR(mid.sqrMagnitude(), 1.0f, 1e-6f);
    // The whole turn is only 0.01 degrees, so the tolerance is tightened to 1e-4; the default of
    // 2e-3 would let a blend well off the middle pass.
    EXPECT_TRUE(SameRotation(mid, Quaternion::AngleAxis(0.005f, Vector3::right()), 1e-4f));
}

TEST(QuaternionTest, RotateTowardsStepsByAtMostTheGivenAngle) {
    const Quaternion from = Quaternion::identity();
    const Quaternion to = Quaternion::AngleAxis(90, Vector3::up());
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::AngleAxis(30, Vector3::up())));
    // The step of 200 exceeds the 90 degrees left, so the result stops at the target.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 200), to));
    // A negative step turns away from the target.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, -10), Quaternion::AngleAxis(-10, Vector3::up())));
    // With no angle left, a step expressed as a share of it would divide by zero, so the target
    // has to come back unchanged.
    EXPECT_TRUE(NearComponents(Quaternion::RotateTowards(to, to, 5), to, 0.0f));
}

TEST(QuaternionTest, ToAngleAxisRecoversTheRotation) {
    // Starts at a value outside the valid range, so an output that was never written would show.
    float angle = -1.0f;
    Vector3 axis;
    Quaternion::AngleAxis(70, Vector3(1, 2, 2)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-4f);
    EXPECT_TRUE(Near(axis, Vector3(1, 2, 2) / 3.0f));

    // The identity turns about no particular axis, so right is reported by convention together
    // with an angle of exactly 0.
    Quaternion::identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_TRUE(Near(axis, Vector3::right(), 0.0f));

    for (const AxisAngle& sample : SampleRotations()) {
        const Quaternion q = Quaternion::AngleAxis(sample.degrees, sample.axis);
        q.ToAngleAxis(angle, axis);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LE(angle, 360.0f);
        EXPECT_NEAR(axis.magnitude(), 1.0f, 1e-5f);
        // One rotation has several angle and axis pairs: -90 about an axis equals 90 about its
        // opposite. The pair is therefore turned back into a quaternion and compared as a
        // rotation.
        EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(angle, axis), q)) << sample.degrees;
    }
}

} // namespace
