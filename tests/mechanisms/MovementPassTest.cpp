/*
 * Steps an elapsed time through MovementPass::Advance and checks the progress it returns along
 * with the time it leaves behind. The caller owns the elapsed time and passes it back in on each
 * step, so each result depends on the steps before it.
 */
#include "mechanisms/MovementPass.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace powder {
namespace {

using Mode = MovementPass::Mode;

TEST(MovementPass, OnceHoldsLoopStartsOverPingPongTurnsBack) {
    struct Case {
        Mode mode;
        bool inverse;
        /// Progress after each step of 0.5 s over a 2 s pass, from an elapsed time of 0.
        std::vector<float> progress;
        float elapsedAfter;
    };
    // Loop run backwards takes the time below zero: -0.5 of 2 s gives 0.75, and -2 wraps to 0.
    const Case cases[] = {
        {Mode::Once, false, {0.25f, 0.5f, 0.75f, 1, 1, 1}, 2},
        {Mode::Once, true, {0, 0, 0, 0, 0, 0}, 0},
        {Mode::Loop, false, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f}, 3},
        {Mode::Loop, true, {0.75f, 0.5f, 0.25f, 0, 0.75f, 0.5f}, -3},
        {Mode::PingPong, false, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f}, 3},
    };
    for (const Case& c : cases) {
        float elapsed = 0;
        std::vector<float> seen;
        for (std::size_t i = 0; i < c.progress.size(); ++i) {
            const std::optional<float> p = MovementPass::Advance(elapsed, 0.5f, c.inverse, c.mode, 2);
            ASSERT_TRUE(p.has_value());
            seen.push_back(*p);
        }
        // Exact comparison works because halves of a second over 2 s have exact float values.
        EXPECT_EQ(seen, c.progress) << static_cast<int>(c.mode) << " " << c.inverse;
        EXPECT_FLOAT_EQ(elapsed, c.elapsedAfter) << "Once keeps its elapsed time within the pass, the others not";
    }
}

TEST(MovementPass, APassOfNoLengthGivesNoProgressAndLeavesTheTimeAlone) {
    // A negative length counts as none.
    for (float length : {0.0f, -1.0f}) {
        float elapsed = 0.5f;
        EXPECT_FALSE(MovementPass::Advance(elapsed, 0.25f, false, Mode::Loop, length).has_value());
        EXPECT_EQ(elapsed, 0.5f);
    }
}

} // namespace
} // namespace powder
