/*
 * Writes one JSON scene to a temporary folder, loads it through the engine's asset database and
 * checks what the behaviours hold afterwards. Type registration has to come before the load, and
 * the folder becomes the assets root so that the scene is found by its bare file name. Each
 * behaviour is then looked up by type. Some checks compare fields with the scene text, others look
 * at what a behaviour did once it was created.
 */
#include "game/GameTypes.h"

#include "TempFolder.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Engine.h"
#include "game/AnalyticsController.h"
#include "game/BgFlashMaker.h"
#include "game/ObjectsEnablerOnAwake.h"

#include <gtest/gtest.h>

#include <fstream>

namespace powder {
namespace {

TEST(GameTypes, TheLifecycleAndAnalyticsBehavioursLoadFromAScene) {
    RegisterGameTypes();
    TempFolder folder;
    std::ofstream(folder.path / "scene.json") << R"({"format": 1, "kind": "scene", "objects": [
        {"name": "Analytics", "components": [{"type": "AnalyticsController", "fields": {
            "useGA": true, "useFlurryAnalytics": true, "flurryAnalyticsKey": "k",
            "defaultAnalyticsSenders": [3, 0]}}]},
        {"id": "hidden", "name": "Hidden", "active": false},
        {"name": "Enabler", "components": [{"type": "ObjectsEnablerOnAwake", "fields": {
            "objectsToEnableOnAwake": [{"ref": "hidden"}]}}]},
        {"id": "camera", "name": "Camera", "components": [
            {"type": "Camera", "fields": {"backgroundColor": [0.1, 0.2, 0.3, 1]}},
            {"type": "BgFlashMaker", "fields": {"flashColor": "#FF0000", "flashAppearTime": 0.1,
                                                "flashDisappearTime": 0.25, "cameraComponent": {"ref": "camera"}}}]}
    ]})";
    Engine engine;
    engine.SetAssetsRoot(folder.path);
    auto loaded = engine.Assets().LoadScene("scene.json");
    ASSERT_TRUE(loaded) << loaded.Error().Message();

    const auto* analytics = engine.FindObjectOfType<AnalyticsController>();
    ASSERT_NE(analytics, nullptr);
    EXPECT_TRUE(analytics->useGA);
    EXPECT_TRUE(analytics->useFlurryAnalytics);
    EXPECT_EQ(analytics->flurryAnalyticsKey, "k");
    // Enum values are stored as integers and keep their order: [3, 0] reads back as GA, then
    // Flurry. Renumbering the enum would change the meaning of stored scenes.
    EXPECT_EQ(analytics->defaultAnalyticsSenders, (std::vector<AnalyticType>{AnalyticType::GA, AnalyticType::Flurry}));

    const auto* enabler = engine.FindObjectOfType<ObjectsEnablerOnAwake>();
    ASSERT_NE(enabler, nullptr);
    ASSERT_EQ(enabler->objectsToEnableOnAwake.size(), 1u);
    // The scene stores Hidden as inactive, so only the enabler can have switched it on.
    EXPECT_TRUE(enabler->objectsToEnableOnAwake[0]->ActiveSelf()) << "activated on creation";

    const auto* flash = engine.FindObjectOfType<BgFlashMaker>();
    ASSERT_NE(flash, nullptr);
    // A colour string without alpha digits gets an alpha of 1.
    EXPECT_EQ(flash->flashColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(flash->flashAppearTime, 0.1f);
    EXPECT_EQ(flash->flashDisappearTime, 0.25f);
    EXPECT_EQ(flash->cameraComponent.Get(), engine.FindObjectOfType<Camera>());
    // The scene text gives no defaultColor; the value has to come from the referenced camera's
    // background colour.
    EXPECT_EQ(flash->defaultColor, (Color{0.1f, 0.2f, 0.3f, 1})) << "captured once the scene is whole";
}

} // namespace
} // namespace powder
