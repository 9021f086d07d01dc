/*
 * Checks that the mark built from an enumeration carries that type's type_index, equal to the
 * enumeration's own and different from that of int.
 */
#include "utilities/GenerateListFromEnumAttribute.h"

#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

TEST(GenerateListFromEnumAttribute, NamesTheEnumerationToList) {
    const GenerateListFromEnumAttribute mark = GenerateListFromEnumAttribute::Of<Canvas::RenderMode>();
    EXPECT_EQ(mark.EnumType, std::type_index(typeid(Canvas::RenderMode)));
    EXPECT_NE(mark.EnumType, std::type_index(typeid(int)));
}

} // namespace
} // namespace powder
