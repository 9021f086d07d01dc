/*
 * Checks that a cycled move resets a finished sequence and tries once more, reporting false for an
 * empty one and letting an error from the reset through.
 */
#include "routines/IEnumeratorUtils.h"

#include "routines/ListEnumerator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace powder {
namespace {

TEST(IEnumeratorUtils, MoveNextCycledGoesRoundToTheFirstElement) {
    const std::vector<int> list{1, 2, 3};
    ListEnumerator<int> cursor(list);
    std::vector<int> seen;
    // The fourth move finds the end, resets and lands on 1 again.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(IEnumeratorUtils::MoveNextCycled(cursor));
        seen.push_back(cursor.Current());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1}));

    const std::vector<int> empty;
    ListEnumerator<int> none(empty);
    EXPECT_FALSE(IEnumeratorUtils::MoveNextCycled(none));
}

TEST(IEnumeratorUtils, ASequenceThatCannotBeResetFailsWithItsOwnError) {
    struct OneShot {
        bool given = false;
        // The exchange answers true once; the second call fails and so leads to Reset.
        bool MoveNext() { return !std::exchange(given, true); }
        void Reset() { throw std::logic_error("not resettable"); }
    } once;
    EXPECT_TRUE(IEnumeratorUtils::MoveNextCycled(once));
    EXPECT_THROW(IEnumeratorUtils::MoveNextCycled(once), std::logic_error);
}

} // namespace
} // namespace powder
