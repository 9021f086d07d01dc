/*
 * Checks when renderers share a material and when one gets its own. sharedMaterial() gives the
 * material in use, so writing to it changes every renderer that shares it, while material() first
 * makes a private copy and switches the renderer to it. The same rule has to hold for renderers
 * copied from a template.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace powder {
namespace {

TEST(MeshRenderer, OwnMaterialLeavesOthersSharingTheSameMaterialUnchanged) {
    Engine engine;
    auto shared = std::make_shared<Material>();
    shared->color = Color::gray();
    MeshRenderer& first = *engine.GetScene().CreateObject("a").AddComponent<MeshRenderer>();
    MeshRenderer& second = *engine.GetScene().CreateObject("b").AddComponent<MeshRenderer>();
    first.SetSharedMaterial(shared);
    second.SetSharedMaterial(shared);
    EXPECT_EQ(&first.sharedMaterial(), &second.sharedMaterial());

    // The call to material() makes the copy before the colour is written, so the red lands in the
    // copy and the grey original stays as it was.
    first.material().color = Color::red();
    EXPECT_EQ(second.sharedMaterial().color, Color::gray());
    EXPECT_EQ(shared->color, Color::gray());
    EXPECT_EQ(first.sharedMaterial().color, Color::red()) << "the renderer now draws with its own instance";
    EXPECT_EQ(&first.material(), &first.material()) << "the instance is made once";

    second.sharedMaterial().color = Color::blue();
    EXPECT_EQ(shared->color, Color::blue()) << "the shared material changes for all who share it";
    EXPECT_EQ(first.material().color, Color::red()) << "but not for a renderer with its own instance";

    // Setting a shared material drops the private instance, so first shows blue again, not its
    // earlier red.
    first.SetSharedMaterial(shared);
    EXPECT_EQ(first.sharedMaterial().color, Color::blue());
    // Null is ignored and the current material kept, so callers can use the returned reference
    // without a check.
    first.SetSharedMaterial(nullptr);
    EXPECT_EQ(&first.sharedMaterial(), shared.get()) << "a renderer always has a material";
}

TEST(MeshRenderer, CopiesOfATemplateShareItsMaterialUntilColouredOnTheirOwn) {
    Engine engine;
    SceneObject& held = engine.Templates().CreateObject("Grain");
    MeshRenderer& original = *held.AddComponent<MeshRenderer>();
    original.sharedMaterial().color = Color::green();
    original.sharedMaterial().mainTextureOffset = Vector2(0.25f, 0.5f);

    MeshRenderer& a = engine.Instantiate(original);
    MeshRenderer& b = engine.Instantiate(original);
    // Compares addresses: instantiating copies the link to the material, not the material.
    EXPECT_EQ(&a.sharedMaterial(), &original.sharedMaterial());
    EXPECT_EQ(a.sharedMaterial().mainTextureOffset, Vector2(0.25f, 0.5f));

    a.material().color = Color::red();
    EXPECT_EQ(b.material().color, Color::green());
    EXPECT_EQ(original.sharedMaterial().color, Color::green());
    EXPECT_EQ(a.material().mainTextureOffset, Vector2(0.25f, 0.5f)) << "the instance starts as a full copy";

    // The source has its own red instance by now. The copy starts out red, and its material() call
    // must part it from that instance, or the black would reach a.
    MeshRenderer& fromColoured = engine.Instantiate(a);
    EXPECT_EQ(fromColoured.sharedMaterial().color, Color::red()) << "a copy draws what its source draws";
    fromColoured.material().color = Color::black();
    EXPECT_EQ(a.material().color, Color::red());
}

TEST(MeshRenderer, EnabledFlagSwitchesDrawing) {
    Engine engine;
    MeshRenderer& renderer = *engine.GetScene().CreateObject("a").AddComponent<MeshRenderer>();
    EXPECT_TRUE(renderer.Enabled());
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.Enabled());
    // The object itself stays active, so the disabled flag alone must make this false.
    EXPECT_FALSE(renderer.IsActiveAndEnabled());
    renderer.SetEnabled(true);
    EXPECT_TRUE(renderer.IsActiveAndEnabled());
}

} // namespace
} // namespace powder
