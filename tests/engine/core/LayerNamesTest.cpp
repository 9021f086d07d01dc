/*
 * Checks that layer names and numbers map to each other both ways, and that unknown names and
 * out-of-range numbers give -1 and an empty name.
 */
#include "engine/core/LayerNames.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

TEST(LayerNames, BuiltInLayersAndNewNamesAreFoundBothWays) {
    EXPECT_EQ(LayerNames::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerNames::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerNames::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerNames::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerNames::NameToLayer(""), -1) << "unnamed layers are not found by the empty name";

    LayerNames::SetName(9, "Powder");
    EXPECT_EQ(LayerNames::NameToLayer("Powder"), 9);
    EXPECT_EQ(LayerNames::LayerToName(9), "Powder");
    // An empty name frees the layer. The names are static, so this also keeps "Powder" from
    // reaching later tests.
    LayerNames::SetName(9, "");
    EXPECT_EQ(LayerNames::NameToLayer("Powder"), -1);

    // Just past both ends of the range: the writes are ignored.
    LayerNames::SetName(32, "Outside");
    LayerNames::SetName(-1, "Outside");
    EXPECT_EQ(LayerNames::NameToLayer("Outside"), -1);
    EXPECT_EQ(LayerNames::LayerToName(32), "");
    EXPECT_EQ(LayerNames::LayerToName(-1), "");
}

} // namespace
} // namespace powder
