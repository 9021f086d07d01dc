#include "app/RenderCommand.h"

#include "app/CommandLine.h"
#include "engine/scene/DebugShapes.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace powder {
namespace {

TEST(RenderCommand, ReadsFrameRangesAndSizes) {
    // The step is 1 when left out, and first may equal last, which asks for a single frame. The
    // zeros in the rejected rows are fillers: only the returned false is compared there.
    const struct {
        const char* text;
        bool ok;
        std::uint64_t first, last, step;
    } ranges[] = {
        {"0:10", true, 0, 10, 1},  {"5:5", true, 5, 5, 1}, {"2:20:4", true, 2, 20, 4}, {"10:2", false, 0, 0, 0},
        {"1:2:0", false, 0, 0, 0}, {"1", false, 0, 0, 0},  {"a:b", false, 0, 0, 0},    {"1:2:3:4", false, 0, 0, 0},
        {"-1:3", false, 0, 0, 0},  {":3", false, 0, 0, 0},
    };
    for (const auto& c : ranges) {
        // A fresh object for each text keeps values parsed from an earlier row from satisfying a
        // later one.
        RenderOptions options;
        EXPECT_EQ(ParseFrameRange(c.text, options), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(options.first, c.first) << c.text;
            EXPECT_EQ(options.last, c.last) << c.text;
            EXPECT_EQ(options.step, c.step) << c.text;
        }
    }
    // Zero is refused as a side, and so is 9000 although it is a well-formed number: sizes have an
    // upper limit too.
    const struct {
        const char* text;
        bool ok;
        int width, height;
    } sizes[] = {{"540x960", true, 540, 960}, {"1x1", true, 1, 1},      {"0x10", false, 0, 0},
                 {"10", false, 0, 0},         {"9000x10", false, 0, 0}, {"10x10x10", false, 0, 0}};
    for (const auto& c : sizes) {
        RenderOptions options;
        EXPECT_EQ(ParseSize(c.text, options), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(options.width, c.width) << c.text;
            EXPECT_EQ(options.height, c.height) << c.text;
        }
    }
}

/// A folder of this test's own: tests run side by side in separate processes.
struct OutFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("powder-render-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
         std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left, since the tests count files.
    // The folder is not created here; that is left to the command.
    OutFolder() { std::filesystem::remove_all(path); }
    ~OutFolder() { std::filesystem::remove_all(path); }
};

TEST(RenderCommand, WritesTheChosenFramesAsPicturesOfTheScene) {
    OutFolder out;
    std::ostringstream said;
    std::ostringstream errors;
    const std::string dir = out.path.string();
    // The count passed to RunCommandLine is written by hand and must match these entries. They are
    // plain pointers, so dir has to outlive the call.
    const char* argv[] = {"powder",    "render", "--scene", "scenes/field.json", "--frames", "0:6:3", "--out",
                          dir.c_str(), "--size", "90x160"};
    ASSERT_EQ(RunCommandLine(10, argv, said, errors), 0) << errors.str();
    const char* names[] = {"frame_000000.png", "frame_000003.png", "frame_000006.png"};
    std::size_t files = 0;
    // Frames 0 to 6 in steps of 3 are 0, 3 and 6. Counting the entries catches an extra file,
    // which looking up the three names would miss.
    for (const auto& entry : std::filesystem::directory_iterator(out.path)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 3u);
    for (const char* name : names) {
        const std::filesystem::path file = out.path / name;
        EXPECT_NE(said.str().find(file.string()), std::string::npos) << "each file is named";
        int w = 0;
        int h = 0;
        int channels = 0;
        // The last argument makes stb_image return three bytes per pixel whatever the file holds;
        // channels receives the file's own count. The pixel offsets below rely on those three
        // bytes.
        unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 3);
        ASSERT_NE(pixels, nullptr) << name;
        EXPECT_EQ(w, 90);
        EXPECT_EQ(h, 160);
        // The sandy ground fills the middle of the picture, lit from above at an angle.
        const unsigned char* centre = pixels + (80 * 90 + 45) * 3;
        EXPECT_GT(centre[0], centre[2] + 40) << "warm ground, not the blue-grey background";
        // The first byte belongs to the top left pixel, because stb_image returns rows from the
        // top down.
        const unsigned char* corner = pixels;
        EXPECT_LT(corner[0], corner[2]) << "the background shows above the ground";
        stbi_image_free(pixels);
    }
}

/// Dark grain pixels in the band of rows about the middle of a picture, between two fractions of its width.
int DarkPixelsAcrossTheMiddle(const std::filesystem::path& file, float from, float to) {
    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 3);
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded here
    // and the null case leaves by hand with -1, which no real count can equal.
    EXPECT_NE(pixels, nullptr) << file;
    if (pixels == nullptr) {
        return -1;
    }
    int dark = 0;
    // Both end rows are included. For a 180x320 picture this is rows 152 to 168, and fractions
    // 0.45 to 0.7 give columns 81 to 125, so 17 * 45 = 765 pixels are looked at.
    for (int y = h / 2 - h / 40; y <= h / 2 + h / 40; ++y) {
        for (int x = static_cast<int>(from * static_cast<float>(w)); x < static_cast<int>(to * static_cast<float>(w));
             ++x) {
            const unsigned char* p = pixels + (y * w + x) * 3;
            dark += p[0] < 110 && p[1] < 110 && p[2] < 110 ? 1 : 0;
        }
    }
    stbi_image_free(pixels);
    return dark;
}

TEST(RenderCommand, PlaysALevelWithARecordingAsThePlayersInput) {
    OutFolder out;
    const std::string dir = out.path.string();
    const std::string level = std::string(POWDER_ASSETS_DIR) + "/levels/trail.json";
    const std::string replay = std::string(POWDER_ASSETS_DIR) + "/recordings/trail_win.json";
    std::ostringstream said;
    std::ostringstream errors;
    const char* argv[] = {"powder",    "render", level.c_str(), "--replay", replay.c_str(), "--frames",
                          "0:350:175", "--out",  dir.c_str(),   "--size",   "180x320"};
    ASSERT_EQ(RunCommandLine(11, argv, said, errors), 0) << errors.str();
    // The recording draws a trail from the detonator to the rocket across the middle, then lights it.
    EXPECT_EQ(DarkPixelsAcrossTheMiddle(out.path / "frame_000000.png", 0.45f, 0.7f), 0) << "bare ground";
    const int drawn = DarkPixelsAcrossTheMiddle(out.path / "frame_000175.png", 0.45f, 0.7f);
    EXPECT_GT(drawn, 40) << "the trail's grains";
    // The limit follows the trail actually measured, in whole numbers: with 100 dark pixels drawn,
    // fewer than 25 may remain.
    EXPECT_LT(DarkPixelsAcrossTheMiddle(out.path / "frame_000350.png", 0.45f, 0.7f), drawn / 4) << "burned away";
}

/// Pixels of `drawn` that lie nearer `color` than the same pixel of `plain` does, by more than 60 (summed over the
/// channels): what was drawn over the plain picture in about that colour, however it was blended.
int PixelsDrawnIn(const std::filesystem::path& plain, const std::filesystem::path& drawn, Color color) {
    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* before = stbi_load(plain.string().c_str(), &w, &h, &channels, 3);
    unsigned char* after = stbi_load(drawn.string().c_str(), &w, &h, &channels, 3);
    EXPECT_NE(before, nullptr) << plain;
    EXPECT_NE(after, nullptr) << drawn;
    int count = 0;
    if (before != nullptr && after != nullptr) {
        const float want[3] = {color.r * 255, color.g * 255, color.b * 255};
        for (int i = 0; i < w * h; ++i) {
            float was = 0;
            float is = 0;
            for (int c = 0; c < 3; ++c) {
                was += std::abs(static_cast<float>(before[i * 3 + c]) - want[c]);
                is += std::abs(static_cast<float>(after[i * 3 + c]) - want[c]);
            }
            count += is < was - 60 ? 1 : 0;
        }
    }
    stbi_image_free(before);
    stbi_image_free(after);
    return count;
}

TEST(RenderCommand, DebugDrawsTheFieldsBoundsTheReachesAndTheCollidersOverEveryFrame) {
    OutFolder out;
    const std::string level = std::string(POWDER_ASSETS_DIR) + "/levels/door_plate.json";
    for (const bool debug : {false, true}) {
        const std::string dir = (out.path / (debug ? "debug" : "plain")).string();
        std::vector<const char*> argv = {"powder", "render",    level.c_str(), "--frames", "0:1",
                                         "--out",  dir.c_str(), "--size",      "180x320"};
        if (debug) {
            argv.push_back("--debug");
        }
        std::ostringstream said;
        std::ostringstream errors;
        ASSERT_EQ(RunCommandLine(static_cast<int>(argv.size()), argv.data(), said, errors), 0) << errors.str();
    }
    for (const char* frame : {"frame_000000.png", "frame_000001.png"}) {
        // The field's outline, 10 units a side, is some 600 pixels in this picture: before the level is built too.
        EXPECT_GT(PixelsDrawnIn(out.path / "plain" / frame, out.path / "debug" / frame, DebugShapes::boundsColor), 400)
            << frame;
    }
    // The level is built in the first frame: the door's colliders and the wire from its plate are drawn from then on.
    const std::filesystem::path plain = out.path / "plain" / "frame_000001.png";
    const std::filesystem::path debug = out.path / "debug" / "frame_000001.png";
    EXPECT_GT(PixelsDrawnIn(plain, debug, Color(0.2f, 1.0f, 0.4f)), 50);
    EXPECT_GT(PixelsDrawnIn(plain, debug, DebugShapes::wireColor), 20);
}

TEST(RenderCommand, NamesWhatIsWrong) {
    OutFolder out;
    // Not made yet: a failed command must not leave it behind.
    const std::string dir = (out.path / "frames").string();
    // Status 1 goes with a file that cannot be loaded, 2 with a missing or unacceptable option.
    // The last case names a missing level next to a scene that does render, and the error must
    // still be about the level.
    const struct {
        // A vector lets the argument lists differ in length, and its size becomes the argument
        // count.
        std::vector<const char*> argv;
        int status;
        const char* says;
    } cases[] = {
        {{"powder", "render", "--scene", "scenes/none.json", "--frames", "0:1", "--out", dir.c_str()},
         1,
         "scenes/none.json"},
        {{"powder", "render", "--scene", "scenes/field.json", "--frames", "3:1", "--out", dir.c_str()}, 2, "'3:1'"},
        {{"powder", "render", "--scene", "scenes/field.json", "--frames", "0:1", "--out", dir.c_str(), "--size", "0x5"},
         2,
         "'0x5'"},
        {{"powder", "render", "--scene", "scenes/field.json", "--out", dir.c_str()}, 2, "--frames"},
        {{"powder", "render", "/no/such/level.json", "--frames", "0:1", "--out", dir.c_str()},
         1,
         "/no/such/level.json"},
        {{"powder", "render", "--replay", "/no/such/recording.json", "--frames", "0:1", "--out", dir.c_str()},
         1,
         "/no/such/recording.json"},
        {{"powder", "render", "/no/such/level.json", "--scene", "scenes/field.json", "--frames", "0:1", "--out",
          dir.c_str()},
         1,
         "/no/such/level.json"},
    };
    for (const auto& c : cases) {
        std::ostringstream said;
        std::ostringstream errors;
        EXPECT_EQ(RunCommandLine(static_cast<int>(c.argv.size()), c.argv.data(), said, errors), c.status);
        EXPECT_NE(errors.str().find(c.says), std::string::npos) << errors.str();
    }
    // The cases share this output path, so one look after the loop covers them together.
    EXPECT_FALSE(std::filesystem::exists(dir)) << "no folder made for frames never written";
}

TEST(RenderCommand, AFrameThatCannotBeWrittenWholeFailsTheRunAndLeavesNoPartOfIt) {
    OutFolder out;
    const std::string dir = (out.path / "frames").string();
    const char* argv[] = {"powder", "render", "--scene", "scenes/field.json", "--frames", "0:3", "--out", dir.c_str()};
    std::ostringstream said;
    std::ostringstream errors;
    int status = 0;
    {
        // Every file past 2000 bytes fails to grow, as on a full disk: the PNG writer said only that the file
        // opened, so the run listed every frame and exited 0 with the pictures cut.
        const testing::FileSizeLimit limit(2000);
        status = RunCommandLine(8, argv, said, errors);
    }
    EXPECT_NE(status, 0);
    EXPECT_EQ(said.str(), "") << "no frame is listed that was not written";
    EXPECT_NE(errors.str().find("cannot write " + (std::filesystem::path(dir) / "frame_000000.png").string() +
                                ": File too large"),
              std::string::npos)
        << errors.str();
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "no partial picture under any name";
}

} // namespace
} // namespace powder
