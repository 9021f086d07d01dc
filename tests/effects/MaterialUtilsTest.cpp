/*
 * Runs four setters through one table, each on a fresh material, and compares both offset and
 * scale so that a write to the wrong place shows up.
 */
#include "effects/MaterialUtils.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

TEST(MaterialUtils, EachSetterChangesOneComponentOfTheOffsetOrScale) {
    struct Case {
        void (*set)(Material&, float);
        Vector2 offset;
        Vector2 scale;
    };
    const Case cases[] = {
        {&MaterialUtils::SetTextureOffsetX, {9, 2}, {3, 4}},
        {&MaterialUtils::SetTextureOffsetY, {1, 9}, {3, 4}},
        {&MaterialUtils::SetTextureScaleX, {1, 2}, {9, 4}},
        {&MaterialUtils::SetTextureScaleY, {1, 2}, {3, 9}},
    };
    for (const Case& c : cases) {
        Material material;
        // The starting values are distinct and none is 9: SetTextureScaleX, for instance, must
        // give scale {9, 4} and leave offset {1, 2}.
        material.mainTextureOffset = {1, 2};
        material.mainTextureScale = {3, 4};
        c.set(material, 9);
        EXPECT_EQ(material.mainTextureOffset, c.offset);
        EXPECT_EQ(material.mainTextureScale, c.scale);
    }
}

} // namespace
} // namespace powder
