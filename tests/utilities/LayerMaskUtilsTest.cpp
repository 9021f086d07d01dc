/*
 * Checks how single layer bits of an int mask are read, set and flipped, and that layers outside
 * 0..31 read as absent and change nothing.
 */
#include "utilities/LayerMaskUtils.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

TEST(LayerMaskUtils, InMaskReadsTheLayersBit) {
    // Bits 3 and 8 make 8 + 256 = 264, which leaves bit 4 clear for the negative check.
    const int mask = (1 << 3) | (1 << 8);
    EXPECT_TRUE(LayerMaskUtils::InMask(mask, 3));
    EXPECT_TRUE(LayerMaskUtils::InMask(mask, 8));
    EXPECT_FALSE(LayerMaskUtils::InMask(mask, 4));
    EXPECT_TRUE(LayerMaskUtils::InMask(-1, 31)) << "every layer, the top one included";
    EXPECT_FALSE(LayerMaskUtils::InMask(-1, 32));
    EXPECT_FALSE(LayerMaskUtils::InMask(-1, -1));
}

TEST(LayerMaskUtils, AddSetsAndRemoveFlips) {
    int mask = 0;
    LayerMaskUtils::Add(mask, 0);
    LayerMaskUtils::Add(mask, 31);
    // Adding layer 31 twice tells setting from flipping: a flip would clear the bit again.
    LayerMaskUtils::Add(mask, 31);
    EXPECT_TRUE(LayerMaskUtils::InMask(mask, 0));
    EXPECT_TRUE(LayerMaskUtils::InMask(mask, 31));
    const int before = mask;
    LayerMaskUtils::Add(mask, 32);
    LayerMaskUtils::Add(mask, -1);
    EXPECT_EQ(mask, before) << "layers outside 0..31 leave the mask as it is";

    LayerMaskUtils::Remove(mask, 0);
    EXPECT_FALSE(LayerMaskUtils::InMask(mask, 0));
    LayerMaskUtils::Remove(mask, 5);
    EXPECT_TRUE(LayerMaskUtils::InMask(mask, 5)) << "removing a clear bit sets it";
    LayerMaskUtils::Remove(mask, 32);
    LayerMaskUtils::Remove(mask, -1);
    // The unsigned shift keeps bit 31 out of signed overflow before the cast back to int.
    EXPECT_EQ(mask, static_cast<int>((1u << 31) | (1u << 5)));
}

} // namespace
} // namespace powder
