#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Engine.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace powder {
namespace {

using testing::TempFolder;

TEST(AssetDatabase, PathOfNamesTheFileALoadedTemplateOrAssetCameFrom) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "assets/levels");
    TempFolder::Write(folder / "assets/levels/one.json",
                      R"({"format": 1, "kind": "template", "root": {"name": "One"}})");
    TempFolder::Write(folder / "elsewhere.json", R"({"format": 1, "kind": "template", "root": {"name": "Two"}})");
    Engine engine;
    const Engine::Scope use(engine);
    engine.SetAssetsRoot(folder / "assets");
    auto inside = engine.Assets().LoadTemplate("./levels/one.json");
    ASSERT_TRUE(inside) << inside.Error().Message();
    auto outside = engine.Assets().LoadTemplateFile(folder / "elsewhere.json");
    ASSERT_TRUE(outside) << outside.Error().Message();
    EXPECT_EQ(engine.Assets().PathOf(*inside.Value()), std::filesystem::path("levels/one.json"));
    EXPECT_EQ(engine.Assets().PathOf(*outside.Value()),
              std::filesystem::absolute(folder / "elsewhere.json").lexically_normal());
    SceneObject& made = engine.GetScene().CreateObject("Made here");
    EXPECT_TRUE(engine.Assets().PathOf(made).empty());
}

} // namespace
} // namespace powder
