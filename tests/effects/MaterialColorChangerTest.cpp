/*
 * Drives a black-to-white gradient, whose red channel equals the position reached, and records it
 * on enabling and after each of ten frames. The expected values are multiples of 1/8, exact in
 * float, so plain equality works.
 */
#include "effects/MaterialColorChanger.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

TEST(MaterialColorChanger, SweepsTheGradientHoldsItsEndOneFrameAndStartsOverAtEveryEnabling) {
    Engine engine;
    // Enabling takes a step at once, before another frame runs, and this frame gives that step its
    // length: 0.25 * 0.5 = 0.125.
    engine.RunFrame(0.25f);
    SceneObject& object = engine.GetScene().CreateObject("Glow");
    // The object stays inactive until the gradient and speed are set, since activation already
    // applies them.
    object.SetActive(false);
    MeshRenderer* renderer = object.AddComponent<MeshRenderer>();
    auto* changer = object.AddComponent<MaterialColorChanger>();
    changer->colorGradient.SetKeys({{Color(0, 0, 0, 1), 0}, {Color(1, 1, 1, 1), 1}}, {{1, 0}, {1, 1}});
    changer->colorChangeSpeed = 0.5f;
    object.SetActive(true);
    EXPECT_EQ(changer->meshRenderer.Get(), renderer);

    auto red = [&] { return renderer->material().GetColor(MaterialColorChanger::color()).r; };
    std::vector<float> sweep{red()};
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(0.25f);
        sweep.push_back(red());
    }
    // 0.125 per frame: the end after 2 s, shown for one frame, then back to the start.
    EXPECT_EQ(sweep, (std::vector<float>{0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1, 0, 0.125f, 0.25f}));
    EXPECT_TRUE(renderer->Slot().OwnsInstance()) << "the renderer's own material is coloured";

    changer->SetEnabled(false);
    engine.RunFrame(0.25f);
    EXPECT_EQ(red(), 0.25f) << "stopped while disabled";
    changer->SetEnabled(true);
    EXPECT_EQ(red(), 0.125f) << "enabling starts from the start";
    EXPECT_EQ(MaterialColorChanger::color(), Material::PropertyToID("_Color"));
}

} // namespace
} // namespace powder
