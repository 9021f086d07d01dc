#include "flow/UiKit.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

TEST(UiKit, PointsAreAPortraitPhonesPixelsScaledToFitAnyScreen) {
    Engine engine;
    const Engine::Scope use(engine);
    UiKit kit(engine.GetScene());
    struct Case {
        int width, height;
        float scale, pointsWide, pointsHigh;
    };
    for (const Case c : {Case{540, 960, 1.0f, 540.0f, 960.0f}, Case{1080, 1920, 2.0f, 540.0f, 960.0f},
                         Case{1280, 720, 0.75f, 1706.67f, 960.0f}, Case{540, 1200, 1.0f, 540.0f, 1200.0f}}) {
        kit.SetScreen(c.width, c.height);
        EXPECT_NEAR(kit.Scale(), c.scale, 1e-3f) << c.width << "x" << c.height;
        EXPECT_NEAR(kit.Width(), c.pointsWide, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(kit.Height(), c.pointsHigh, 0.01f) << c.width << "x" << c.height;
    }
}

TEST(UiKit, AButtonIsFoundWhereItsFaceIsDrawnTheTopmostFirst) {
    Engine engine;
    const Engine::Scope use(engine);
    UiKit kit(engine.GetScene());
    kit.SetScreen(1080, 1920);
    int clicked = 0;
    SceneObject& under = kit.Group(kit.Root(), "Under", {0.0f, 0.0f});
    kit.MakeButton(under, "Wide", {270.0f, 480.0f}, {300.0f, 100.0f}, UiKit::Style::Secondary, "Wide",
                   [&clicked] { ++clicked; });
    SceneObject& over = kit.Group(kit.Root(), "Over", {0.0f, 0.0f});
    kit.MakeButton(over, "Small", {270.0f, 480.0f}, {60.0f, 60.0f}, UiKit::Style::Primary, "S", {});
    // 300 by 100 points about (270, 480) from the top: twice that in pixels, from the lower left.
    const std::optional<Rect> wide = kit.ScreenRect(*kit.FindButton("Wide"));
    ASSERT_TRUE(wide);
    EXPECT_NEAR(wide->x, 240.0f, 0.5f);
    EXPECT_NEAR(wide->y, 860.0f, 0.5f);
    EXPECT_NEAR(wide->width, 600.0f, 0.5f);
    EXPECT_NEAR(wide->height, 200.0f, 0.5f);
    EXPECT_EQ(kit.ButtonAt({540.0f, 960.0f})->name, "Small") << "made later, drawn over";
    EXPECT_EQ(kit.ButtonAt({300.0f, 960.0f})->name, "Wide");
    EXPECT_EQ(kit.ButtonAt({540.0f, 960.0f}, &under)->name, "Wide") << "only among those asked for";
    EXPECT_EQ(kit.ButtonAt({100.0f, 100.0f}), nullptr);
    kit.FindButton("Wide")->button->Click();
    EXPECT_EQ(clicked, 1);
    kit.Remove(over);
    EXPECT_EQ(kit.ButtonAt({540.0f, 960.0f})->name, "Wide") << "a removed button is gone";
}

TEST(UiKit, PicturesAreMadeOncePerShapeAndHandedOverOnce) {
    Engine engine;
    const Engine::Scope use(engine);
    UiKit kit(engine.GetScene());
    kit.Panel(kit.Root(), {10, 10}, {100, 40}, Color::white(), 12.0f);
    kit.Panel(kit.Root(), {50, 50}, {100, 40}, Color::black(), 12.0f);
    kit.Panel(kit.Root(), {50, 50}, {120, 40}, Color::black(), 12.0f);
    const std::vector<UiPicture> made = kit.TakeNewPictures();
    EXPECT_EQ(made.size(), 2u);
    EXPECT_TRUE(kit.TakeNewPictures().empty());
    for (const UiPicture& picture : made) {
        EXPECT_EQ(picture.rgba.size(), static_cast<std::size_t>(picture.width) * picture.height * 4);
    }
}

TEST(UiKit, WrapBreaksAtSpacesWithinTheWidth) {
    EXPECT_EQ(UiKit::Wrap("Rope over the river", 16), "Rope over the\nriver");
    EXPECT_EQ(UiKit::Wrap("Trail", 16), "Trail");
    EXPECT_EQ(UiKit::Wrap("a  b   c", 16), "a b c");
    EXPECT_EQ(UiKit::Wrap("Unbreakablewordlongerthanthewidth x", 10), "Unbreakablewordlongerthanthewidth\nx");
}

} // namespace
} // namespace powder
