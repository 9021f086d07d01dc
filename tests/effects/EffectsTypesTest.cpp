#include "effects/EffectsTypes.h"

#include "effects/AlphaAnimatedCaption.h"
#include "effects/AlphaAnimatedCaptionUi.h"
#include "effects/AlphaAnimatedImage.h"
#include "effects/AlphaAnimatedMesh.h"
#include "effects/AlphaAnimatedParticles.h"
#include "effects/AlphaAnimatedSprite.h"
#include "effects/ColorAnimation.h"
#include "effects/MaterialColorChanger.h"
#include "effects/ParticlesContainer.h"
#include "effects/ParticlesParameterController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace powder {
namespace {

class EffectsTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes before any load, since the JSON names components by type. This runs
        // again for each test, and the effects are registered twice in a row, so repeated calls
        // must be harmless.
        RegisterEngineTypes();
        RegisterEffectsTypes();
        RegisterEffectsTypes();
        // The process id and test name keep parallel runs and neighbouring tests apart. Clearing
        // the folder first covers a crashed run that skipped TearDown and whose process id is
        // reused.
        root =
            std::filesystem::temp_directory_path() / ("powder-effects-types-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        engine.SetAssetsRoot(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so a load on the next line reads the full text.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    template <class T>
    T* Get(const char* object) {
        SceneObject* found = engine.GetScene().Find(object);
        return found != nullptr ? found->GetComponent<T>() : nullptr;
    }

    Engine engine;
    Engine::Scope use{engine};
    std::filesystem::path root;
};

TEST_F(EffectsTypesTest, AdaptersAndTheMaterialSweepLoadWithTheirFields) {
    // Shadow names its text by id, while the other adapters leave their target out and must pick
    // up the matching component on their own object. In the gradient, a colour key is position,
    // red, green, blue and an alpha key is position, alpha.
    Write("scene.json", R"({"format": 1, "kind": "scene", "objects": [
        {"name": "Level complete", "components": [
            {"type": "Text", "fields": {"text": "Level complete", "color": [1, 1, 1, 0]}},
            {"type": "AlphaAnimatedCaptionUi", "fields": {"UpperBound": 0.8}}],
         "children": [{"name": "Shadow", "components": [
            {"id": "shadow", "type": "Text", "fields": {"color": [0, 0, 0, 0]}},
            {"type": "AlphaAnimatedCaptionUi", "fields": {"textMesh": {"ref": "shadow"}}}]}]},
        {"name": "Panel", "components": [{"type": "Image"}, {"type": "AlphaAnimatedImage"}]},
        {"name": "Sign", "components": [{"type": "TextMesh"}, {"type": "AlphaAnimatedCaption"}]},
        {"name": "Star", "components": [{"type": "SpriteRenderer"}, {"type": "AlphaAnimatedSprite"}]},
        {"name": "Sparks", "components": [{"type": "ParticleSystem"}, {"type": "AlphaAnimatedParticles"}]},
        {"name": "Lamp", "components": [
            {"type": "MeshRenderer"}, {"type": "AlphaAnimatedMesh", "fields": {"UpperBound": 0.5}},
            {"type": "MaterialColorChanger", "fields": {"colorChangeSpeed": 0.5, "colorGradient": {
                "mode": "Blend", "colors": [[0, 1, 0, 0], [1, 0, 0, 1]], "alphas": [[0, 1]]}}}]}
    ]})");
    auto loaded = engine.Assets().LoadScene("scene.json");
    ASSERT_TRUE(loaded) << loaded.Error().Message();

    EXPECT_FLOAT_EQ(Get<AlphaAnimatedCaptionUi>("Level complete")->UpperBound, 0.8f);
    EXPECT_EQ(Get<AlphaAnimatedCaptionUi>("Shadow")->textMesh.Get(), Get<Text>("Shadow"));
    EXPECT_FLOAT_EQ(Get<AlphaAnimatedImage>("Panel")->UpperBound, 1.0f);
    EXPECT_EQ(Get<AlphaAnimatedImage>("Panel")->Target(), Get<Image>("Panel"));
    EXPECT_EQ(Get<AlphaAnimatedCaption>("Sign")->Target(), Get<TextMesh>("Sign"));
    EXPECT_EQ(Get<AlphaAnimatedSprite>("Star")->Target(), Get<SpriteRenderer>("Star"));
    EXPECT_EQ(Get<AlphaAnimatedParticles>("Sparks")->ParticleEffect(), Get<ParticleSystem>("Sparks"));
    EXPECT_FLOAT_EQ(Get<AlphaAnimatedMesh>("Lamp")->UpperBound, 0.5f);
    auto* sweep = Get<MaterialColorChanger>("Lamp");
    EXPECT_FLOAT_EQ(sweep->colorChangeSpeed, 0.5f);
    // Position 1 falls on the second colour key, blue. The single alpha key at 0 holds its value 1
    // for the whole gradient.
    EXPECT_EQ(sweep->colorGradient.Evaluate(1), Color(0, 0, 1, 1));
    EXPECT_EQ(sweep->meshRenderer.Get(), Get<MeshRenderer>("Lamp"));

    // The label fades in with its shadow, each up to its own bound.
    engine.RunFrame(0.25f);
    // The call names the parent's text alone, and the child's has to follow. A requested alpha of
    // 1 ends at 0.8 on the label and at 1 on the shadow, which sets no UpperBound.
    ColorAnimation::AnimateAlpha(*Get<Text>("Level complete"), 1, 0.5f, nullptr);
    engine.RunFrame(0.25f);
    EXPECT_FLOAT_EQ(Get<Text>("Level complete")->color.a, 0.8f);
    EXPECT_FLOAT_EQ(Get<Text>("Shadow")->color.a, 1.0f);
}

TEST_F(EffectsTypesTest, ParticleGroupsAndParameterSwingsLoadWithTheirFields) {
    // With playOnAwake off, neither system starts by itself, so isPlaying reflects the group's
    // Play call. The first entry omits daley and must load as 0.
    Write("win.json", R"({"format": 1, "kind": "scene", "objects": [
        {"name": "Win particles", "components": [{"type": "ParticlesContainer", "fields": {"particleSystems": [
            {"system": {"ref": "left"}}, {"system": {"ref": "right"}, "daley": 0.5}]}}],
         "children": [
            {"name": "Left", "components": [{"id": "left", "type": "ParticleSystem",
                                              "fields": {"main": {"playOnAwake": false}}}]},
            {"name": "Right", "components": [{"id": "right", "type": "ParticleSystem",
                                               "fields": {"main": {"playOnAwake": false}}}]}]},
        {"name": "Smoke", "components": [
            {"type": "ParticleSystem", "fields": {"noise": {"enabled": true, "strength": 0}}},
            {"type": "ParticlesParameterController", "fields": {"controlledParameters": [
                {"MinValue": 0.25, "MaxValue": 0.75, "LerpTime": 2, "LerpCurve": [[0, 0, 1, 1], [1, 1, 1, 1]]}]}}]}
    ]})");
    auto loaded = engine.Assets().LoadScene("win.json");
    ASSERT_TRUE(loaded) << loaded.Error().Message();

    auto* group = Get<ParticlesContainer>("Win particles");
    ASSERT_EQ(group->particleSystems.size(), 2u);
    EXPECT_EQ(group->particleSystems[0].system.Get(), Get<ParticleSystem>("Left"));
    EXPECT_FLOAT_EQ(group->particleSystems[0].daley, 0);
    EXPECT_FLOAT_EQ(group->particleSystems[1].daley, 0.5f);
    EXPECT_EQ(group->containerTransform.Get(), &group->GetTransform());
    // Left has daley 0 and starts within the call. Right waits 0.5, which the two frames of 0.25
    // further down add up to.
    group->Play(true, true);
    EXPECT_TRUE(Get<ParticleSystem>("Left")->isPlaying());
    EXPECT_FALSE(Get<ParticleSystem>("Right")->isPlaying());

    auto* swing = Get<ParticlesParameterController>("Smoke");
    ASSERT_EQ(swing->controlledParameters.size(), 1u);
    const ParticlesParameterController::ControlledParameter& parameter = swing->controlledParameters[0];
    EXPECT_FLOAT_EQ(parameter.MinValue, 0.25f);
    EXPECT_FLOAT_EQ(parameter.MaxValue, 0.75f);
    EXPECT_FLOAT_EQ(parameter.LerpTime, 2);
    EXPECT_FLOAT_EQ(parameter.LerpCurve.Evaluate(0.5f), 0.5f);
    EXPECT_EQ(swing->gameParticleSystem.Get(), Get<ParticleSystem>("Smoke"));
    engine.RunFrame(0.25f);
    // The swing starts from the scene's strength, 0, and heads for MaxValue: one frame is 0.25 / 2
    // = 0.125 of LerpTime, and 0.125 * 0.75 = 0.09375. Two steps in the first frame would already
    // give 0.1875.
    EXPECT_FLOAT_EQ(Get<ParticleSystem>("Smoke")->noise.strength, 0.09375f) << "the first write is in the start";
    engine.RunFrame(0.25f);
    EXPECT_FLOAT_EQ(Get<ParticleSystem>("Smoke")->noise.strength, 0.1875f);
    EXPECT_TRUE(Get<ParticleSystem>("Right")->isPlaying());
}

TEST_F(EffectsTypesTest, HostLoadedFromASceneIsTheOneAnimationsUse) {
    Write("host.json", R"({"format": 1, "kind": "scene", "objects": [
        {"name": "Animations", "components": [{"type": "ColorAnimationHandler"}]}]})");
    auto loaded = engine.Assets().LoadScene("host.json");
    ASSERT_TRUE(loaded) << loaded.Error().Message();
    // Comparing addresses shows that the accessor returns the loaded component instead of making a
    // second host.
    EXPECT_EQ(&ColorAnimation::ColorAnimationHandler(), Get<ColorAnimationHandler>("Animations"));
}

TEST_F(EffectsTypesTest, UnknownAdapterFieldIsRefusedWithItsPlace) {
    // Field names are case-sensitive: upperBound is not UpperBound, and an unknown name fails the
    // load instead of being skipped. The message locates it by zero-based indices, object 0 and
    // component 0.
    Write("bad.json", R"({"format": 1, "kind": "scene", "objects": [
        {"name": "Label", "components": [{"type": "AlphaAnimatedCaptionUi", "fields": {"upperBound": 1}}]}]})");
    auto loaded = engine.Assets().LoadScene("bad.json");
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.Error().Message().find("/objects/0/components/0/fields"), std::string::npos)
        << loaded.Error().Message();
    EXPECT_EQ(engine.GetScene().Find("Label"), nullptr);
}

} // namespace
} // namespace powder
