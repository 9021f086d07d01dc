/*
 * Checks that a random pick from a map follows the seeded generator, by drawing twelve pairs,
 * reseeding and replaying the draws as positions in key order.
 */
#include "utilities/DictUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace powder {
namespace {

TEST(DictUtils, RandomPicksThePairAtTheDrawnPosition) {
    const std::map<std::string, int> dict{{"a", 1}, {"b", 2}, {"c", 3}};
    Random::InitState(9);
    std::vector<std::string> keys;
    for (int i = 0; i < 12; ++i) {
        const auto [key, value] = DictUtils::Random(dict);
        EXPECT_EQ(dict.at(key), value);
        keys.push_back(key);
    }
    // The same seed repeats the draws, so the keys match while each pick takes exactly one draw.
    Random::InitState(9);
    const std::string order[] = {"a", "b", "c"};
    for (const std::string& key : keys) {
        EXPECT_EQ(key, order[Random::Range(0, 3)]);
    }
    EXPECT_THROW(DictUtils::Random(std::map<int, int>{}), std::out_of_range);
}

} // namespace
} // namespace powder
