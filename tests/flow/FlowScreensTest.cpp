#include "flow/GameFlow.h"
#include "flow/UiPalette.h"
#include "tests/flow/FlowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace powder {
namespace {

using testing::Asset;
using testing::FlowGame;
using testing::SeedStore;
using testing::TempFolder;
using Screen = GameFlow::Screen;

/// Relative luminance of a colour as the screen shows it (the contrast guidelines' definition).
double Luminance(Color c) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double Contrast(Color a, Color b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// `top` laid over an opaque `under`.
Color Over(Color top, Color under) {
    const float a = top.a;
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1.0f};
}

/// Visits every screen the flow has, at one screen size, and hands each to `check` once it has settled.
void EveryScreen(int width, int height, const std::function<void(FlowGame&, const char*)>& check) {
    TempFolder folder;
    SeedStore(folder / "store.json", 4);
    {
        FlowGame game(folder / "store.json", {});
        game.Resize(width, height);
        game.Frames(30);
        check(game, "title");
        ASSERT_TRUE(game.Press("Levels"));
        game.Frames(30);
        check(game, "levels");
        ASSERT_TRUE(game.Press("Level 1"));
        game.Frames(30);
        check(game, "level start");
        for (int loss = 0; loss < 2; ++loss) {
            game.TapDetonator();
            ASSERT_TRUE(game.UntilScreen(Screen::LoseCard));
            game.Frames(30);
            ASSERT_TRUE(game.Press("Retry"));
        }
        game.Frames(30);
        ASSERT_TRUE(game.Flow().ButtonRect("Hint"));
        check(game, "playing with the hint offered");
        ASSERT_TRUE(game.Press("Pause"));
        game.Frames(30);
        check(game, "pause");
        ASSERT_TRUE(game.Press("Resume"));
        game.TapDetonator();
        ASSERT_TRUE(game.UntilScreen(Screen::LoseCard));
        game.Frames(30);
        check(game, "lose card");
        ASSERT_TRUE(game.Press("Retry"));
        game.WinTrail();
        ASSERT_TRUE(game.UntilScreen(Screen::WinCard));
        game.Frames(30);
        check(game, "win card");
    }
    SeedStore(folder / "end.json", 14);
    FlowGame::Options options;
    options.title = false;
    options.replay = Asset("recordings/fireworks_win.json");
    FlowGame game(folder / "end.json", options);
    game.Resize(width, height);
    ASSERT_TRUE(game.UntilScreen(Screen::WinCard, 3000));
    ASSERT_TRUE(game.Press("Next"));
    game.Frames(30);
    ASSERT_EQ(game.Flow().Current(), Screen::PackEnd);
    check(game, "end of the pack");
}

TEST(FlowScreens, EveryButtonIsAFingertipWideAndWithinAThumbsReachInPortrait) {
    int checked = 0;
    EveryScreen(540, 960, [&checked](FlowGame& game, const char* screen) {
        for (const std::string& name : game.Flow().ButtonNames()) {
            const Rect rect = *game.Flow().ButtonRect(name);
            EXPECT_GE(rect.width, UiPalette::minimumTouch) << screen << ": " << name;
            EXPECT_GE(rect.height, UiPalette::minimumTouch) << screen << ": " << name;
            // Pixels from the bottom: the top quarter of a phone is out of a thumb's reach.
            EXPECT_LE(rect.center().y, 960.0f * 0.75f) << screen << ": " << name << " sits too high";
            ++checked;
        }
    });
    EXPECT_GT(checked, 25);
}

TEST(FlowScreens, EveryLabelReadsAtLeastFourAndAHalfToOneOverAnyBoard) {
    // The board behind may be anything: light sand, a white rocket, a dark sky, the black of a burnt trail.
    const Color boards[] = {Color::white(), Color::black(), UiColor(0xC8B48C), UiColor(0x2B3A4A), UiColor(0xFFD24A)};
    int checked = 0;
    EveryScreen(540, 960, [&](FlowGame& game, const char* screen) {
        for (const GameFlow::ShownLabel& label : game.Flow().ShownLabels()) {
            for (const Color board : boards) {
                Color behind = board;
                for (const Color panel : label.behind) {
                    behind = Over(panel, behind);
                }
                const Color text = Over(label.text->color, behind);
                EXPECT_GE(Contrast(text, behind), 4.5) << screen << ": \"" << label.text->text << "\" over (" << board.r
                                                       << ", " << board.g << ", " << board.b << ")";
            }
            ++checked;
        }
    });
    EXPECT_GT(checked, 40);
}

TEST(FlowScreens, OtherShapesOfScreenKeepEveryButtonOnIt) {
    for (const std::pair<int, int>& size : {std::pair(360, 640), std::pair(1080, 1920), std::pair(1280, 720)}) {
        // Named apart: clang's lambdas cannot capture structured bindings.
        const int width = size.first;
        const int height = size.second;
        EveryScreen(width, height, [width, height](FlowGame& game, const char* screen) {
            for (const std::string& name : game.Flow().ButtonNames()) {
                const Rect rect = *game.Flow().ButtonRect(name);
                EXPECT_GE(rect.x, 0.0f) << width << "x" << height << " " << screen << ": " << name;
                EXPECT_GE(rect.y, 0.0f) << width << "x" << height << " " << screen << ": " << name;
                EXPECT_LE(rect.x + rect.width, static_cast<float>(width) + 0.5f) << screen << ": " << name;
                EXPECT_LE(rect.y + rect.height, static_cast<float>(height) + 0.5f) << screen << ": " << name;
            }
        });
    }
}

} // namespace
} // namespace powder
