#include "effects/EffectsTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/render/GrainShading.h"
#include "engine/runtime/EngineTypes.h"
#include "powder/Powder.h"
#include "powder/PowderTypes.h"
#include "routines/RoutinesTypes.h"
#include "tests/engine/render/RenderFixture.h"
#include "utilities/UtilitiesTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The grain as the renderer draws it, from its template.
namespace powder {
namespace {

using testing::Near;
using testing::Pixel;
using testing::RenderFixture;
using testing::ToPixel;

/// The types of the layers up to this one, under their data-file names: enough for the grain's template.
void RegisterTypesThroughPowder() {
    RegisterEngineTypes();
    RegisterUtilitiesTypes();
    RegisterRoutinesTypes();
    RegisterEffectsTypes();
    RegisterPowderTypes();
}

TEST(Powder, GrainChangesColourAsItBurns) {
    RegisterTypesThroughPowder();
    RenderFixture f;
    f.TopDownCamera();
    f.SunFromAbove();
    auto grainTemplate = f.engine.Assets().LoadTemplate("powder/grain.json");
    ASSERT_TRUE(grainTemplate) << grainTemplate.Error().Message();
    Powder& grain = *f.engine.Instantiate(**grainTemplate).GetComponent<Powder>();
    grain.GetTransform().SetLocalScale(Vector3(3.0f, 3.0f, 3.0f));
    grain.burnTime = 1.0f;
    const Ref<MeshRenderer> renderer(grain.GetSceneObject().GetComponent<MeshRenderer>());
    const std::uint8_t seed = GrainShading::SeedOf(renderer->GetInstanceID());
    // What the grain shows at its centre, lit from straight above, at a colour of its burn: itself through the
    // hot ramp, and its glow over it.
    auto shown = [&](Color color) {
        const float heat = GrainShading::Heat(color, grain.statick, grain.berned);
        const Color centre = GrainShading::Centre(color, seed, heat, Color::white(), Color::black());
        const Color glow = GrainShading::Glow(heat, 0.0f);
        return ToPixel(Color(centre.r + glow.r, centre.g + glow.g, centre.b + glow.b));
    };
    f.Frame();
    EXPECT_TRUE(Near(f.At(50, 50), shown(grain.statick)));

    grain.BlowUp();
    std::vector<Pixel> seen;
    // Three quarters of the burn, while the grain is still large enough to read its colour at the centre.
    for (int frame = 0; frame < 45 && renderer; ++frame) {
        f.Frame();
        // Each picture shows the grain's colour of that frame, through the hot ramp.
        ASSERT_TRUE(Near(f.At(50, 50), shown(renderer->sharedMaterial().color), 4)) << "frame " << frame;
        seen.push_back(f.At(50, 50));
    }
    ASSERT_EQ(seen.size(), 45u);
    EXPECT_TRUE(Near(seen[29], shown(Color::Lerp(grain.statick, grain.berned, 0.5f)), 6)) << "half way";
    EXPECT_TRUE(Near(seen.back(), shown(Color::Lerp(grain.statick, grain.berned, 0.75f)), 6)) << "3/4 way";
    // The ramp: white-yellow as it lights, orange half way, red late, yellow giving way to
    // red in its second half.
    EXPECT_GT(seen[1].b, 120) << "white-yellow as it lights";
    EXPECT_GT(seen[29].r, seen[29].g + 40) << "orange half way";
    EXPECT_LT(seen[29].b, 80);
    EXPECT_GT(seen.back().r, 2 * seen.back().g) << "red late";
    for (std::size_t i = 31; i < seen.size(); ++i) {
        EXPECT_LE(seen[i].g, seen[i - 1].g + 1) << "cooling, frame " << i;
    }
}

TEST(Powder, TenThousandGrainsDrawInOneCallPerMeshAndMaterialKind) {
    RegisterTypesThroughPowder();
    RenderFixture f(64, 64);
    f.TopDownCamera();
    f.SunFromAbove();
    auto grainTemplate = f.engine.Assets().LoadTemplate("powder/grain.json");
    ASSERT_TRUE(grainTemplate) << grainTemplate.Error().Message();
    for (int i = 0; i < 10000; ++i) {
        const float x = static_cast<float>(i % 100) * 0.1f - 5.0f;
        const float z = static_cast<float>(i / 100) * 0.1f - 5.0f;
        SceneObject& grain = f.engine.Instantiate(**grainTemplate, nullptr, Vector3(x, 0.0f, z));
        if (i % 3 == 0) {
            // Burning grains have colours of their own; they stay in the same call.
            grain.GetComponent<MeshRenderer>()->material().color = Color(1.0f, 0.5f, 0.1f);
        }
    }
    f.Draw();
    EXPECT_EQ(f.renderer->Stats().meshDrawCalls, 1);
    EXPECT_EQ(f.renderer->Stats().instances, 10000);

    // Another mesh is another call; so is a faded material, and a textured one.
    for (int i = 0; i < 10000; ++i) {
        f.Shape("Cube", Vector3(static_cast<float>(i % 100) * 0.1f, -1.0f, 0.0f), Vector3::one() * 0.05f,
                Color::white());
    }
    f.Draw();
    EXPECT_EQ(f.renderer->Stats().meshDrawCalls, 2);
    f.Shape("Cube", Vector3::zero(), Vector3::one(), Color(1.0f, 1.0f, 1.0f, 0.5f));
    f.Shape("Cube", Vector3::zero(), Vector3::one(), Color(1.0f, 1.0f, 1.0f, 0.4f));
    f.Draw();
    EXPECT_EQ(f.renderer->Stats().meshDrawCalls, 3);
    EXPECT_EQ(f.renderer->Stats().instances, 20002);
}

} // namespace
} // namespace powder
