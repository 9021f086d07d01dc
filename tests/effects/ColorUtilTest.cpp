/*
 * Checks that replacing a colour's alpha leaves the other three channels alone and accepts
 * out-of-range values, and that array conversion keeps the channel order.
 */
#include "effects/ColorUtil.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

TEST(ColorUtil, SetAlphaKeepsTheColourAndToArrayListsRedGreenBlueAlpha) {
    EXPECT_EQ(ColorUtil::SetAlpha(Color(0.1f, 0.2f, 0.3f, 0.4f), 0.9f), Color(0.1f, 0.2f, 0.3f, 0.9f));
    EXPECT_EQ(ColorUtil::SetAlpha(Color::white(), -1).a, -1) << "no clamping";
    const auto values = ColorUtil::ToArray(Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(values, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
}

} // namespace
} // namespace powder
