#include "app/RenderCommand.h"

#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace powder {
namespace {

TEST(RenderCommand, ReadsFrameRangesAndSizes) {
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
        RenderOptions options;
        EXPECT_EQ(ParseFrameRange(c.text, options), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(options.first, c.first) << c.text;
            EXPECT_EQ(options.last, c.last) << c.text;
            EXPECT_EQ(options.step, c.step) << c.text;
        }
    }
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
    OutFolder() { std::filesystem::remove_all(path); }
    ~OutFolder() { std::filesystem::remove_all(path); }
};

TEST(RenderCommand, WritesTheChosenFramesAsPicturesOfTheScene) {
    OutFolder out;
    std::ostringstream said;
    std::ostringstream errors;
    const std::string dir = out.path.string();
    const char* argv[] = {"powder", "render", "scenes/field.json", "--frames", "0:6:3", "--out", dir.c_str(),
                          "--size", "90x160"};
    ASSERT_EQ(RunCommandLine(9, argv, said, errors), 0) << errors.str();
    const char* names[] = {"frame_000000.png", "frame_000003.png", "frame_000006.png"};
    std::size_t files = 0;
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
        unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 3);
        ASSERT_NE(pixels, nullptr) << name;
        EXPECT_EQ(w, 90);
        EXPECT_EQ(h, 160);
        // The sandy ground fills the middle of the picture, lit from above at an angle.
        const unsigned char* centre = pixels + (80 * 90 + 45) * 3;
        EXPECT_GT(centre[0], centre[2] + 40) << "warm ground, not the blue-grey background";
        const unsigned char* corner = pixels;
        EXPECT_LT(corner[0], corner[2]) << "the background shows above the ground";
        stbi_image_free(pixels);
    }
}

TEST(RenderCommand, NamesWhatIsWrong) {
    OutFolder out;
    const std::string dir = out.path.string();
    const struct {
        std::vector<const char*> argv;
        int status;
        const char* says;
    } cases[] = {
        {{"powder", "render", "scenes/none.json", "--frames", "0:1", "--out", dir.c_str()}, 1, "scenes/none.json"},
        {{"powder", "render", "scenes/field.json", "--frames", "3:1", "--out", dir.c_str()}, 2, "'3:1'"},
        {{"powder", "render", "scenes/field.json", "--frames", "0:1", "--out", dir.c_str(), "--size", "0x5"},
         2,
         "'0x5'"},
        {{"powder", "render", "scenes/field.json", "--out", dir.c_str()}, 2, "--frames"},
    };
    for (const auto& c : cases) {
        std::ostringstream said;
        std::ostringstream errors;
        EXPECT_EQ(RunCommandLine(static_cast<int>(c.argv.size()), c.argv.data(), said, errors), c.status);
        EXPECT_NE(errors.str().find(c.says), std::string::npos) << errors.str();
    }
}

} // namespace
} // namespace powder
