/*
 * Checks the random generator: reproducible sequences, saving and restoring state, and the exact
 * bounds and evenness of its ranges. Random keeps one static state, so each test first sets it
 * with InitState or SetState and does not depend on what ran before. Edge cases are reached by
 * building a state whose next draw is known, while the statistical tests use fixed seeds and so
 * give the same result on every run.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace powder {
namespace {

// xoshiro128**'s next output depends only on the second state word (rotl(s1 * 5, 7) * 9), so inverting that
// builds a state whose next draw is any chosen 32-bit value. This reaches the exact ends of the ranges without
// millions of draws.
Random::State StateDrawing(std::uint32_t output) {
    // Inverses modulo 2^32: unsigned multiplication wraps, so multiplying by one undoes
    // multiplying by 9 or by 5. The static_assert proves both.
    constexpr std::uint32_t inverseOf9 = 0x38E38E39u;
    constexpr std::uint32_t inverseOf5 = 0xCCCCCCCDu;
    static_assert(9u * inverseOf9 == 1u && 5u * inverseOf5 == 1u);
    // Undoes the steps in reverse order. For output 9: times the inverse of 9 gives 1, rotated
    // right by 7 gives 0x02000000, and times the inverse of 5 gives 0x9A000000. Forward again,
    // times 5 is 0x02000000, rotated left by 7 is 1, times 9 is 9.
    const std::uint32_t secondWord = std::rotr(output * inverseOf9, 7) * inverseOf5;
    // The other words do not affect the next draw, but must not all be zero: output 0 makes
    // secondWord 0, and SetState replaces an all-zero state.
    return Random::State{{0x12345678u, secondWord, 0x9ABCDEF0u, 0x0F1E2D3Cu}};
}

TEST(RandomTest, Seed666GivesTheRecordedSequence) {
    // Recorded once; a change here means saved replays and seeded levels would play out differently.
    Random::InitState(666);
    const float expectedValues[] = {0.621205389f, 0.160448268f, 0.0805547312f, 0.177464858f, 0.582167327f};
    for (const float expected : expectedValues) {
        EXPECT_EQ(Random::value(), expected);
    }
    Random::InitState(666);
    // The same draws as above seen through another range: 0.6212 of 100 gives 62 and 0.1604 gives
    // 16. Likewise -10 + 20 * 0.6212 gives the 2.424 below.
    const int expectedInts[] = {62, 16, 8, 17, 58};
    for (const int expected : expectedInts) {
        EXPECT_EQ(Random::Range(0, 100), expected);
    }
    Random::InitState(666);
    const float expectedFloats[] = {2.42410779f, -6.7910347f, -8.38890553f};
    for (const float expected : expectedFloats) {
        EXPECT_EQ(Random::Range(-10.0f, 10.0f), expected);
    }
}

TEST(RandomTest, DifferentSeedsGiveDifferentSequences) {
    std::set<std::vector<float>> sequences;
    for (const int seed : {0, 1, 2, 666, -1, INT_MIN, INT_MAX}) {
        Random::InitState(seed);
        std::vector<float> sequence;
        for (int i = 0; i < 4; ++i) {
            sequence.push_back(Random::value());
        }
        sequences.insert(sequence);
    }
    // The set merges equal sequences, so 7 entries mean that all seven seeds differ from one
    // another.
    EXPECT_EQ(sequences.size(), 7u);
}

TEST(RandomTest, SavedStateReplaysTheSameDraws) {
    Random::InitState(42);
    // One draw first, so that the saved state is from mid-sequence and not simply the one the seed
    // gives.
    Random::value();
    const Random::State saved = Random::GetState();
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(i % 2 == 0 ? Random::value() : static_cast<float>(Random::Range(-1000, 1000)));
    }
    EXPECT_NE(Random::GetState(), saved);

    Random::SetState(saved);
    EXPECT_EQ(Random::GetState(), saved);
    for (int i = 0; i < 20; ++i) {
        const float again = i % 2 == 0 ? Random::value() : static_cast<float>(Random::Range(-1000, 1000));
        EXPECT_EQ(again, first[static_cast<std::size_t>(i)]) << "draw " << i;
    }
}

TEST(RandomTest, AllZeroStateIsReplacedByTheSeedZeroState) {
    // An all-zero xoshiro state steps to itself and would yield zeros forever, hence the
    // replacement.
    Random::SetState(Random::State{});
    const Random::State replaced = Random::GetState();
    Random::InitState(0);
    EXPECT_EQ(replaced, Random::GetState());
    EXPECT_NE(replaced, Random::State{});
}

TEST(RandomTest, ValueReachesBothEndsExactly) {
    Random::SetState(StateDrawing(0u));
    EXPECT_EQ(Random::value(), 0.0f);
    Random::SetState(StateDrawing(0xFFFFFFFFu));
    EXPECT_EQ(Random::value(), 1.0f);
    // Only the top 24 bits count, so the largest value needs just those set.
    Random::SetState(StateDrawing(0xFFFFFF00u));
    EXPECT_EQ(Random::value(), 1.0f);
    // Without its low 8 bits this is 0xFFFFFE, one step under the largest 0xFFFFFF, so the value
    // falls just short of 1.
    Random::SetState(StateDrawing(0xFFFFFEFFu));
    EXPECT_LT(Random::value(), 1.0f);
}

TEST(RandomTest, FloatRangeIncludesBothEndsExactly) {
    struct Case {
        float min;
        float max;
    };
    // Bounds whose difference rounds or overflows, so min + (max - min) alone would miss max.
    const Case cases[] = {{-7.3f, 0.3f},       {5.0f, 0.1f},  {1e7f, 3.3f},    {2.5f, 2.5f},
                          {-FLT_MAX, FLT_MAX}, {0.3f, -1.1f}, {1e30f, 1e-30f}, {-1e-30f, 1e30f}};
    // Bounds may be given in either order: the smallest draw gives min and the largest gives max,
    // even where min is the greater. Equal bounds give that one value.
    for (const Case& c : cases) {
        Random::SetState(StateDrawing(0u));
        EXPECT_EQ(Random::Range(c.min, c.max), c.min) << c.min << ".." << c.max;
        Random::SetState(StateDrawing(0xFFFFFFFFu));
        EXPECT_EQ(Random::Range(c.min, c.max), c.max) << c.min << ".." << c.max;
    }
}

TEST(RandomTest, FloatRangeStaysInsideOverManyDraws) {
    Random::InitState(7);
    // Each starts at the opposite end, so the first draw already replaces it.
    float lowest = 1.0f;
    float highest = 0.0f;
    double sum = 0.0;
    constexpr int draws = 200000;
    for (int i = 0; i < draws; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        sum += v;
        const float r = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 3.0f);
        // The whole float line: max - min overflows float.
        ASSERT_TRUE(std::isfinite(Random::Range(-FLT_MAX, FLT_MAX)));
    }
    EXPECT_LT(lowest, 1e-4f);
    EXPECT_GT(highest, 1.0f - 1e-4f);
    // The mean of 200000 uniform draws has a standard error of about 0.00065, so 0.005 leaves
    // ample room while still catching a skew.
    EXPECT_NEAR(sum / draws, 0.5, 0.005);
}

TEST(RandomTest, IntRangeCoversMinToBelowMax) {
    struct Case {
        int min;
        int max;
    };
    const Case cases[] = {{0, 10}, {-5, 5}, {7, 8}, {-3, -1}, {1000, 1003}};
    Random::InitState(99);
    for (const Case& c : cases) {
        std::vector<int> counts(static_cast<std::size_t>(c.max - c.min), 0);
        constexpr int draws = 20000;
        for (int i = 0; i < draws; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++counts[static_cast<std::size_t>(v - c.min)];
        }
        // For 0..10 this is 2000 hits per value, give or take 200; for 7..8 the single value takes
        // all 20000.
        const double expected = static_cast<double>(draws) / static_cast<double>(counts.size());
        for (std::size_t i = 0; i < counts.size(); ++i) {
            EXPECT_NEAR(counts[i], expected, expected * 0.1) << c.min << ".." << c.max << " value " << c.min + int(i);
        }
    }
}

TEST(RandomTest, IntRangeLargestDrawGivesMaxMinusOne) {
    const struct {
        int min;
        int max;
    } cases[] = {{0, 10}, {-5, 5}, {INT_MIN, INT_MAX}, {0, 1}};
    for (const auto& c : cases) {
        Random::SetState(StateDrawing(0xFFFFFFFFu));
        // INT_MIN..INT_MAX spans 2^32 - 1, more than int can hold, so the span has to be computed
        // in a wider or unsigned type.
        EXPECT_EQ(Random::Range(c.min, c.max), c.max - 1) << c.min << ".." << c.max;
    }
}

TEST(RandomTest, IntRangeRedrawsInsteadOfBiasing) {
    // A zero draw falls in the zone that would favour low results when the span does not divide 2^32, so it is
    // rejected and one more draw taken; with a power-of-two span nothing is rejected.
    const struct {
        int min;
        int max;
        int draws;
    } cases[] = {{0, 10, 2}, {-5, 5, 2}, {INT_MIN, INT_MAX, 2}, {0, 8, 1}, {-4, 4, 1}};
    // The number of draws is read off the state: Range must leave it where that many value() calls
    // do, as each takes one draw. 2^32 mod 10 is 6, so span 10 rejects a zero draw; 8 divides
    // 2^32, so it does not. A count of 2 also relies on the second draw, fixed by the other state
    // words, being accepted.
    for (const auto& c : cases) {
        Random::SetState(StateDrawing(0u));
        Random::Range(c.min, c.max);
        const Random::State afterRange = Random::GetState();
        Random::SetState(StateDrawing(0u));
        for (int i = 0; i < c.draws; ++i) {
            Random::value();
        }
        EXPECT_EQ(afterRange, Random::GetState()) << c.min << ".." << c.max;
    }
}

TEST(RandomTest, IntRangeFullSpanNeverOverflows) {
    Random::InitState(3);
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(INT_MIN, INT_MAX);
        // The upper bound is exclusive even here. Seeing both signs below shows that the span did
        // not collapse to one half.
        ASSERT_NE(v, INT_MAX);
        sawNegative = sawNegative || v < 0;
        sawPositive = sawPositive || v > 0;
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
}

TEST(RandomTest, IntRangeReturnsMinWhenEmptyWithoutDrawing) {
    const struct {
        int min;
        int max;
    } cases[] = {{5, 5}, {5, 2}, {INT_MAX, INT_MIN}, {-1, -1}};
    Random::InitState(11);
    for (const auto& c : cases) {
        const Random::State before = Random::GetState();
        EXPECT_EQ(Random::Range(c.min, c.max), c.min);
        // An empty or reversed range must leave the state alone, so such a call does not shift the
        // draws that follow it.
        EXPECT_EQ(Random::GetState(), before);
    }
}

} // namespace
} // namespace powder
