#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace powder {
namespace {

TEST(ScreensCommand, WritesEveryScreenOfTheFlowAsItsOwnPicture) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("powder-screens-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(out);
    std::ostringstream said;
    std::ostringstream errors;
    const std::string dir = out.string();
    const char* argv[] = {"powder", "screens", "--out", dir.c_str(), "--size", "180x320"};
    ASSERT_EQ(RunCommandLine(6, argv, said, errors), 0) << errors.str();
    const char* names[] = {"title", "levels", "level-start", "lose", "hint", "pause", "playing", "win", "pack-end"};
    std::vector<std::vector<unsigned char>> pictures;
    for (const char* name : names) {
        const std::filesystem::path file = out / (std::string(name) + ".png");
        EXPECT_NE(said.str().find(file.string()), std::string::npos) << name << " is named";
        int w = 0;
        int h = 0;
        int channels = 0;
        unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 3);
        ASSERT_NE(pixels, nullptr) << name;
        EXPECT_EQ(w, 180);
        EXPECT_EQ(h, 320);
        pictures.emplace_back(pixels, pixels + static_cast<std::size_t>(w) * h * 3);
        stbi_image_free(pixels);
    }
    for (std::size_t a = 0; a < pictures.size(); ++a) {
        for (std::size_t b = a + 1; b < pictures.size(); ++b) {
            EXPECT_NE(pictures[a], pictures[b]) << names[a] << " and " << names[b] << " show the same";
        }
    }
    std::filesystem::remove_all(out);
}

} // namespace
} // namespace powder
