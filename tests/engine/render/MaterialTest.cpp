/*
 * Checks that a material's colours can be reached by property name or by integer identifier with
 * the same result, and that copying a material yields independent values. "_Color" is backed by
 * the color member, while other properties live in the colors container.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

TEST(Material, ColourPropertiesByNameAndByIdentifier) {
    Material m;
    EXPECT_EQ(m.color, Color::white()) << "\"_Color\" starts white";
    EXPECT_EQ(m.GetColor("_Color"), Color::white());
    EXPECT_TRUE(m.HasProperty("_Color"));

    const int colorId = Material::PropertyToID("_Color");
    const int emissionId = Material::PropertyToID("_EmissionColor");
    EXPECT_GT(colorId, 0);
    EXPECT_EQ(Material::PropertyToID("_Color"), colorId) << "the same name keeps its identifier";
    EXPECT_NE(emissionId, colorId);

    m.SetColor(colorId, Color::red());
    EXPECT_EQ(m.color, Color::red()) << "`color` is \"_Color\"";
    // Written through the member and read through the identifier, the reverse of the step before,
    // so both routes must reach the same storage.
    m.color = Color::blue();
    EXPECT_EQ(m.GetColor(colorId), Color::blue());
    EXPECT_TRUE(m.colors.empty()) << "\"_Color\" is never a separate entry";

    EXPECT_FALSE(m.HasProperty(emissionId));
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::clear()) << "a colour never set reads clear";
    m.SetColor("_EmissionColor", Color::green());
    EXPECT_TRUE(m.HasProperty(emissionId));
    EXPECT_EQ(m.GetColor(emissionId), Color::green());
    // Overwrites the entry made by name a few lines up, which is why colors still holds one entry.
    m.SetColor(emissionId, Color::yellow());
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::yellow());
    EXPECT_EQ(m.colors.size(), 1u);

    // The write is dropped without an error, and reading it back gives clear, just as for a
    // property that was never set.
    m.SetColor(123456789, Color::black());
    EXPECT_EQ(m.GetColor(123456789), Color::clear()) << "an identifier never handed out names nothing";
    EXPECT_FALSE(m.HasProperty(-1));
}

TEST(Material, TextureDefaultsAndCopiesAreIndependent) {
    Material a;
    EXPECT_EQ(a.mainTextureOffset, Vector2(0, 0));
    EXPECT_EQ(a.mainTextureScale, Vector2(1, 1));
    EXPECT_TRUE(a.mainTexture.empty());

    // "_Tint" is kept in the colors container, so the copy has to duplicate that as well as the
    // plain members; otherwise the green set on b would show up in a.
    a.SetColor("_Tint", Color::red());
    Material b = a;
    b.color = Color::black();
    b.SetColor("_Tint", Color::green());
    b.mainTextureOffset.x = 0.5f;
    b.mainTextureScale.y = 2.0f;
    EXPECT_EQ(a.color, Color::white());
    EXPECT_EQ(a.GetColor("_Tint"), Color::red());
    EXPECT_EQ(a.mainTextureOffset, Vector2(0, 0));
    EXPECT_EQ(a.mainTextureScale, Vector2(1, 1));
    EXPECT_EQ(b.mainTextureOffset, Vector2(0.5f, 0));
    EXPECT_EQ(b.mainTextureScale, Vector2(1, 2));
}

} // namespace
} // namespace powder
