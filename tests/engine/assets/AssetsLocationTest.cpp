#include "engine/assets/AssetsLocation.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace powder {
namespace {

namespace fs = std::filesystem;

// The program file is never created: the answer depends on its path and on share/powder existing.
TEST(AssetsLocation, TheDataFolderSitsBesideTheProgramsFolder) {
    const testing::TempFolder scratch;
    const fs::path& top = scratch.path;
    fs::create_directories(top / "bin");
    EXPECT_FALSE(AssetsNextToProgram(top / "bin" / "powder").has_value());
    fs::create_directories(top / "share" / "powder");
    const auto found = AssetsNextToProgram(top / "bin" / "powder");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, fs::canonical(top / "share" / "powder"));
}

TEST(AssetsLocation, TheBuiltTestsFindTheSourceTreesAssets) {
    // An empty variable counts as unset, so the test still runs then.
    if (const char* set = std::getenv("POWDER_ASSETS"); set != nullptr && *set != 0) {
        GTEST_SKIP() << "POWDER_ASSETS chooses the folder";
    }
    const auto found = FindAssetsRoot();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, fs::canonical(POWDER_ASSETS_DIR));
}

} // namespace
} // namespace powder
