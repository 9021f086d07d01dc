/*
 * Checks that the swapper shows one of two sprites on an image according to a toggle. It listens
 * to the toggle's value change, so the image stays untouched until the first change, and it has to
 * stop listening when it is destroyed.
 */
#include "utilities/ButtonSpriteSwapper.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

TEST(ButtonSpriteSwapper, ShowsTheSpriteOfTheToggleValue) {
    Engine engine;
    Sprite on;
    Sprite off;
    SceneObject& button = engine.GetScene().CreateObject("sound");
    // The object is switched off while it is put together, so that the swapper's fields are filled
    // in by the time it becomes active.
    button.SetActive(false);
    Image& image = *button.AddComponent<Image>();
    Toggle& toggle = *button.AddComponent<Toggle>();
    ButtonSpriteSwapper& swapper = *button.AddComponent<ButtonSpriteSwapper>();
    swapper.buttonOn = &on;
    swapper.buttonOff = &off;
    button.SetActive(true);
    EXPECT_EQ(swapper.toggle.Get(), &toggle) << "an empty toggle field takes the one on its own object";
    EXPECT_EQ(swapper.image.Get(), &image);
    EXPECT_FALSE(image.sprite.IsSet()) << "nothing changes until the value does";

    toggle.SetIsOn(false);
    EXPECT_EQ(image.sprite.Get(), &off);
    toggle.SetIsOn(true);
    EXPECT_EQ(image.sprite.Get(), &on);
}

TEST(ButtonSpriteSwapper, FollowsAToggleElsewhereAndLetsGoWhenDestroyed) {
    Engine engine;
    Sprite on;
    Sprite off;
    Toggle& toggle = *engine.GetScene().CreateObject("switch").AddComponent<Toggle>();
    SceneObject& button = engine.GetScene().CreateObject("icon");
    button.SetActive(false);
    Image& image = *button.AddComponent<Image>();
    ButtonSpriteSwapper& swapper = *button.AddComponent<ButtonSpriteSwapper>();
    // Set before activation: this object has no toggle of its own to fall back on.
    swapper.toggle = &toggle;
    swapper.buttonOn = &on;
    swapper.buttonOff = &off;
    button.SetActive(true);
    toggle.SetIsOn(false);
    EXPECT_EQ(image.sprite.Get(), &off);
    // Exactly one listener is registered, so the zero after the destruction proves that the
    // swapper removed its own.
    EXPECT_EQ(toggle.onValueChanged.Count(), 1u);

    engine.DestroyImmediate(button);
    EXPECT_EQ(toggle.onValueChanged.Count(), 0u);
    toggle.SetIsOn(true); // must not reach the destroyed swapper
}

// Activation, a frame and destruction must all pass with the toggle field empty, including the
// removal of a listener that was never added.
TEST(ButtonSpriteSwapper, WithoutAToggleItWaitsQuietly) {
    Engine engine;
    SceneObject& button = engine.GetScene().CreateObject("lonely");
    button.AddComponent<Image>();
    ButtonSpriteSwapper& swapper = *button.AddComponent<ButtonSpriteSwapper>();
    EXPECT_FALSE(swapper.toggle);
    engine.RunFrame(0.01f);
    engine.DestroyImmediate(button);
}

} // namespace
} // namespace powder
