/*
 * A JSON template is written to a temporary folder, loaded through the engine's asset database and
 * instantiated, and the copy's components are compared with what the text says. This covers the
 * whole way from type and field names in data to live renderer and particle settings, with enums
 * given by number and colours as lists or hex text. A single frame at the end shows that the
 * loaded effect really emits.
 */
#include "engine/runtime/EngineTypes.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace powder {
namespace {

class EngineTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before any load, since the template refers to its components by type name.
        RegisterEngineTypes();
        // Process id and test name together keep test processes that run side by side out of each
        // other's folders.
        root =
            std::filesystem::temp_directory_path() / ("powder-engine-types-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root);
        engine.SetAssetsRoot(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // complete when it is loaded. No folders are created, so the path's parent must exist.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

    Engine engine;
    std::filesystem::path root;
};

TEST_F(EngineTypesTest, DataFilesAuthorRenderersAndEffectsByName) {
    Write("effect.json", R"({"format": 1, "kind": "template", "root": {"name": "Spark",
        "components": [
            {"type": "MeshFilter", "fields": {"primitive": "Sphere"}},
            {"type": "MeshRenderer", "enabled": false, "fields": {"material": {
                "color": [1, 0, 0, 0.5], "mainTexture": "textures/grain.png",
                "mainTextureOffset": [0.5, 0], "mainTextureScale": [2, 2],
                "colors": [{"name": "_EmissionColor", "value": "#00FF00"}]}}},
            {"type": "ParticleSystem", "fields": {
                "main": {"duration": 2, "loop": false, "startColor": [0, 0, 1], "maxParticles": 50,
                         "simulationSpace": 1},
                "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 12}]},
                "shape": {"shapeType": 0, "radius": 0.5},
                "colorOverLifetime": {"enabled": true, "color": {"mode": 1,
                    "gradient": {"mode": "Blend", "colors": [[0, 1, 1, 1]], "alphas": [[0, 1], [0.5, 0.8], [1, 0]]}}},
                "noise": {"enabled": true, "strength": 0.3},
                "renderer": {"color": "#FFFF00"},
                "randomSeed": 42}}]}})");
    auto loaded = engine.Assets().LoadTemplate("effect.json");
    // Stops the test here on failure, before the result's value is used.
    ASSERT_TRUE(loaded) << loaded.Error().Message();
    SceneObject& copy = engine.Instantiate(*loaded.Value());

    // Compares addresses: the filter must point at the shared primitive itself, not at an equal
    // copy.
    EXPECT_EQ(&copy.GetComponent<MeshFilter>()->sharedMesh(), Mesh::Primitive("Sphere"));
    auto* renderer = copy.GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->Enabled());
    const Material& m = renderer->sharedMaterial();
    EXPECT_EQ(m.GetColor("_Color"), Color(1, 0, 0, 0.5f));
    // The hex text has no alpha part and still has to give an opaque colour. Asking by property id
    // must reach the value that was authored by name.
    EXPECT_EQ(m.GetColor(Material::PropertyToID("_EmissionColor")), Color::green());
    // No such image is written by the test; the material just keeps the path as text.
    EXPECT_EQ(m.mainTexture, "textures/grain.png");
    EXPECT_EQ(m.mainTextureOffset, Vector2(0.5f, 0));
    EXPECT_EQ(m.mainTextureScale, Vector2(2, 2));

    auto* system = copy.GetComponent<ParticleSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->main.loop);
    EXPECT_EQ(system->main.maxParticles, 50);
    // The file gives the number 1 here and 0 for the shape type; both must arrive as the matching
    // enum values.
    EXPECT_EQ(system->main.simulationSpace, ParticleSystem::SimulationSpace::World);
    EXPECT_EQ(system->shape.shapeType, ParticleSystem::ShapeType::Sphere);
    EXPECT_EQ(system->colorOverLifetime.color.mode, ParticleSystem::MinMaxGradient::Mode::Gradient);
    // Fatal on a mismatch, because the next line indexes the second key. Each pair in the file is
    // a time followed by an alpha, so [0.5, 0.8] gives 0.8.
    ASSERT_EQ(system->colorOverLifetime.color.gradient.alphaKeys().size(), 3u);
    EXPECT_FLOAT_EQ(system->colorOverLifetime.color.gradient.alphaKeys()[1].alpha, 0.8f);
    EXPECT_FLOAT_EQ(system->noise.strength, 0.3f);
    EXPECT_EQ(system->renderer.sharedMaterial().color, Color(1, 1, 0, 1));
    EXPECT_EQ(system->randomSeed, 42);
    EXPECT_TRUE(system->isPlaying()) << "plays on awake";
    engine.RunFrame(0.1f);
    // The rate over time is 0, so all 12 come from the burst at time 0, well under the limit of
    // 50.
    EXPECT_EQ(system->particleCount(), 12);
    std::vector<ParticleSystem::Particle> particles;
    system->GetParticles(particles);
    // Three components leave alpha at full, and the blue 1 becomes 255. The colour over lifetime
    // does not alter this stored start colour.
    EXPECT_EQ(particles[0].startColor, Color32(0, 0, 255, 255));
}

} // namespace
} // namespace powder
