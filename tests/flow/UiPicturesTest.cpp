#include "flow/UiPictures.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

int Alpha(const UiPicture& p, int x, int y) {
    return p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3];
}

TEST(UiPictures, ARoundedRectangleIsFullInsideAndClearPastItsCorners) {
    const UiPicture p = UiPictures::RoundedRect(100, 60, 20);
    ASSERT_EQ(p.width, 100);
    ASSERT_EQ(p.height, 60);
    EXPECT_EQ(Alpha(p, 50, 30), 255);
    EXPECT_EQ(Alpha(p, 50, 1), 255) << "the straight edge runs to the border";
    EXPECT_EQ(Alpha(p, 0, 0), 0) << "the corner is cut";
    EXPECT_EQ(Alpha(p, 99, 59), 0);
    // The edge is smoothed over about a pixel, not stepped.
    const int across = Alpha(p, 3, 3);
    EXPECT_LT(across, 255);
    const UiPicture outline = UiPictures::RoundedOutline(100, 60, 20, 4);
    EXPECT_EQ(Alpha(outline, 50, 30), 0) << "an outline is hollow";
    EXPECT_EQ(Alpha(outline, 50, 1), 255);
}

TEST(UiPictures, EveryIconIsAShapeInsideItsSquare) {
    for (const auto icon : {UiPictures::Icon::Pause, UiPictures::Icon::Play, UiPictures::Icon::SoundOn,
                            UiPictures::Icon::SoundOff, UiPictures::Icon::Lock, UiPictures::Icon::Check,
                            UiPictures::Icon::Retry, UiPictures::Icon::Bulb, UiPictures::Icon::Grid}) {
        const UiPicture p = UiPictures::MakeIcon(icon, 64);
        int covered = 0;
        int border = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool on = Alpha(p, x, y) > 128;
                covered += on ? 1 : 0;
                border += on && (x < 4 || y < 4 || x > 59 || y > 59) ? 1 : 0;
            }
        }
        EXPECT_GT(covered, 64 * 64 / 25) << UiPictures::IconName(icon);
        EXPECT_LT(covered, 64 * 64 / 2) << UiPictures::IconName(icon);
        EXPECT_EQ(border, 0) << UiPictures::IconName(icon) << " touches its edge";
    }
    EXPECT_NE(UiPictures::MakeIcon(UiPictures::Icon::SoundOn, 32).rgba,
              UiPictures::MakeIcon(UiPictures::Icon::SoundOff, 32).rgba);
}

} // namespace
} // namespace powder
