/*
 * Checks random picks from a list against the replayed generator, and the simplification of a line
 * of points, which changes a list in place but copies a sequence.
 */
#include "utilities/ListUtils.h"

#include "utilities/LinqExtentions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace powder {
namespace {

TEST(ListUtils, RandomPicksThePositionTheGeneratorDraws) {
    const std::vector<std::string> list{"a", "b", "c", "d", "e"};
    Random::InitState(3);
    std::vector<std::string> picked;
    for (int i = 0; i < 20; ++i) {
        picked.push_back(ListUtils::Random(list));
    }
    // The replay draws from 0 to 5 with the end excluded, one draw per pick, as the picks must
    // have done.
    Random::InitState(3);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(picked[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(Random::Range(0, 5))]);
    }
    EXPECT_THROW(ListUtils::Random(std::vector<int>{}), std::out_of_range);
}

TEST(ListUtils, SimplifyReplacesTheListOrMakesANewOne) {
    std::vector<Vector3> line{{0, 0, 0}, {1, 0, 0.05f}, {2, 0, 0}, {2, 0, 2}};
    // The point at z 0.05 lies within 0.1 of the straight line between its neighbours and goes,
    // while the corner at (2, 0, 0) stays.
    std::vector<Vector3>& same = ListUtils::Simplify(line, 0.1f);
    EXPECT_EQ(&same, &line);
    EXPECT_EQ(line, (std::vector<Vector3>{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}));

    const std::vector<Vector3> kept{{0, 0, 0}, {1, 0, 0.05f}, {2, 0, 0}};
    const std::vector<Vector3> copy = ListUtils::Simplify(LinqExtentions::ToEnumerable(kept), 0.1f);
    EXPECT_EQ(copy, (std::vector<Vector3>{{0, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(kept.size(), 3u) << "a sequence is copied, not changed";
    // The tolerance 0.01 is below the 0.05 deviation, so the same point now stays.
    EXPECT_EQ(ListUtils::Simplify(kept, 0.01f), kept);
}

} // namespace
} // namespace powder
