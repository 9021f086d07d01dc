/*
 * Loads a scene and assets from JSON to show that the registered type names lead to the right
 * behaviours and asset classes. The types have to be registered before anything is loaded, and the
 * files are written to a temporary folder that serves as the assets root.
 */
#include "utilities/UtilitiesTypes.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineTypes.h"
#include "utilities/ButtonSpriteSwapper.h"
#include "utilities/NoFog.h"
#include "utilities/ScriptableEventInt.h"
#include "utilities/Tag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace powder {
namespace {

TEST(UtilitiesTypes, BehavioursAndEventAssetsLoadByName) {
    RegisterEngineTypes();
    RegisterUtilitiesTypes();
    // Registering a second time must be harmless, so the call is repeated on purpose.
    RegisterUtilitiesTypes();
    Engine engine;
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("powder-utilities-types-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    engine.SetAssetsRoot(root);
    std::ofstream(root / "score.json") << R"({"format": 1, "kind": "asset", "type": "ScriptableEventInt"})";
    std::ofstream(root / "on.json") << R"({"format": 1, "kind": "asset", "type": "Sprite"})";
    // The JSON sets buttonOn but says nothing of toggle, so a toggle found on the swapper later
    // must have been picked up when the component was created.
    std::ofstream(root / "scene.json") << R"({"format": 1, "kind": "scene", "objects": [
        {"name": "Camera", "components": [{"type": "Camera"}, {"type": "NoFog"}]},
        {"name": "Sound", "components": [{"type": "Image"}, {"type": "Toggle"},
            {"type": "ButtonSpriteSwapper", "fields": {"buttonOn": {"asset": "on.json"}}}]}
    ]})";
    auto scene = engine.Assets().LoadScene("scene.json");
    ASSERT_TRUE(scene) << scene.Error().Message();
    EXPECT_NE(engine.GetScene().Find("Camera")->GetComponent<NoFog>(), nullptr);
    auto* swapper = engine.GetScene().Find("Sound")->GetComponent<ButtonSpriteSwapper>();
    ASSERT_NE(swapper, nullptr);
    EXPECT_TRUE(swapper->buttonOn);
    EXPECT_TRUE(swapper->toggle) << "wired on creation";
    auto score = engine.Assets().LoadAsset<ScriptableEventInt>("score.json");
    ASSERT_TRUE(score) << score.Error().Message();
    // The scene gives no tag, so the object has to report the default one.
    EXPECT_EQ(engine.GetScene().Find("Camera")->Tag(), Tag::Untagged);
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace powder
