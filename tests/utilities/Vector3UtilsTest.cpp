/*
 * Covers the Vector3 helpers: edits that return a changed copy, conversions, turns in degrees,
 * tolerance tests and random directions. Equal seeds before a call and before its hand-written
 * equivalent make the random result repeatable.
 */
#include "utilities/Vector3Utils.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace powder {
namespace {

TEST(Vector3Utils, EditsReturnNewValues) {
    const Vector3 v(1, 2, 3);
    EXPECT_EQ(Vector3Utils::SetX(v, 9), Vector3(9, 2, 3));
    EXPECT_EQ(Vector3Utils::SetY(v, 0), Vector3(1, 0, 3));
    EXPECT_EQ(Vector3Utils::SetZ(v, -1), Vector3(1, 2, -1));
    EXPECT_EQ(Vector3Utils::MoveX(v, 1), Vector3(2, 2, 3));
    EXPECT_EQ(Vector3Utils::MoveY(v, -2), Vector3(1, 0, 3));
    EXPECT_EQ(Vector3Utils::MoveZ(v, 0.5f), Vector3(1, 2, 3.5f));
    // None of the edits above may have altered their argument.
    EXPECT_EQ(v, Vector3(1, 2, 3));
    // Divides component by component: 2/2, 6/3 and 9/-3 give (1, 2, -3).
    EXPECT_EQ(Vector3Utils::ScaleInverse({2, 6, 9}, {2, 3, -3}), Vector3(1, 2, -3));
    EXPECT_TRUE(std::isinf(Vector3Utils::ScaleInverse({1, 1, 1}, {0, 1, 1}).x)) << "no guard against zero";
    EXPECT_EQ(Vector3Utils::Scaled({1, 2, 3}, {2, 3, 4}), Vector3(2, 6, 12));
    EXPECT_EQ(Vector3Utils::ToArray(v), (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(Vector3Utils::ToList(v), (std::vector<float>{1, 2, 3}));
    // The middle component is dropped, so z ends up as the y of the result.
    EXPECT_EQ(Vector3Utils::ToVector2(v), Vector2(1, 3)) << "the ground-plane projection";
}

TEST(Vector3Utils, RotationsTurnAboutTheWorldAxes) {
    EXPECT_EQ(Vector3Utils::RotateY(Vector3::forward(), 90), Vector3::right());
    EXPECT_EQ(Vector3Utils::RotateX(Vector3::up(), 90), Vector3::forward());
    EXPECT_EQ(Vector3Utils::RotateZ(Vector3::right(), 90), Vector3::up());
    // ToEuler takes angles in degrees and returns a rotation that can be applied to a vector, not
    // a set of angles.
    EXPECT_EQ(Vector3Utils::ToEuler({0, 90, 0}) * Vector3::forward(), Vector3::right());
}

TEST(Vector3Utils, IsNearZeroIsStrictInEveryComponent) {
    EXPECT_TRUE(Vector3Utils::IsNearZero({0.0005f, -0.0009f, 0}));
    EXPECT_FALSE(Vector3Utils::IsNearZero({0, 0, 0.002f}));
    // 0.5 is exact in binary, so this is a true test of equality.
    EXPECT_FALSE(Vector3Utils::IsNearZero({0, 0.5f, 0}, 0.5f)) << "equal to the tolerance is not near";
    EXPECT_TRUE(Vector3Utils::IsNearZero({0.4f, -0.4f, 0.4f}, 0.5f));
}

TEST(Vector3Utils, RandomDirectionNormalisesThreeDrawsInOrder) {
    Random::InitState(21);
    const Vector3 direction = Vector3Utils::RandomDirection();
    Random::InitState(21);
    // The draws are separate statements because C++ leaves the evaluation order of function
    // arguments unspecified; made inside the Vector3 call, they could land in the wrong
    // components.
    const float x = Random::Range(-1.0f, 1.0f);
    const float y = Random::Range(-1.0f, 1.0f);
    const float z = Random::Range(-1.0f, 1.0f);
    EXPECT_EQ(direction, Vector3(x, y, z).normalized());
    EXPECT_NEAR(direction.magnitude(), 1.0f, 1e-5f);
}

} // namespace
} // namespace powder
