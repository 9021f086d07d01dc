/*
 * Steps a background flash frame by frame and checks the colours it writes. MakeFlash starts a
 * coroutine that blends from the captured default colour to the flash colour and then back, and
 * flashingCoroutine is the handle that tells whether it still runs. Frames have a fixed length, so
 * each expected colour can be worked out as a blend by elapsed time over the phase's duration. The
 * target is the camera if one is set, otherwise the sprite.
 */
#include "game/BgFlashMaker.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

// With this step the scene's flash takes about 4 frames to appear (0.04 s) and 10 to fade (0.1 s).
constexpr float dt = 0.01f;
const Color background{0.2f, 0.3f, 0.4f, 1.0f};

struct FlashScene {
    FlashScene() {
        SceneObject& object = engine.GetScene().CreateObject("background");
        camera = object.AddComponent<Camera>();
        camera->backgroundColor = background;
        // The object is inactive while the component is added and filled in, so the camera and the
        // times are in place before it becomes active.
        object.SetActive(false);
        flash = object.AddComponent<BgFlashMaker>();
        flash->cameraComponent = camera;
        flash->flashAppearTime = 0.04f;
        flash->flashDisappearTime = 0.1f;
        object.SetActive(true);
        engine.RunFrame(dt);
    }

    /// The background after each frame until the flash has ended (at most `limit` frames).
    std::vector<Color> RunFlash(int limit = 100) {
        std::vector<Color> colours;
        // The handle turns false when the coroutine ends. The limit keeps a flash that does not
        // end from hanging the test; callers detect that case by the size of the result.
        while (flash->flashingCoroutine && static_cast<int>(colours.size()) < limit) {
            engine.RunFrame(dt);
            colours.push_back(camera->backgroundColor);
        }
        return colours;
    }

    Engine engine;
    Camera* camera = nullptr;
    BgFlashMaker* flash = nullptr;
};

void ExpectColour(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

TEST(BgFlashMaker, AFlashAtHalfGoesToHalfWhiteAndBack) {
    FlashScene scene;
    EXPECT_EQ(scene.flash->defaultColor, background) << "captured on creation";
    // White times the multiplier 0.5 in all four channels, alpha included.
    const Color half{0.5f, 0.5f, 0.5f, 0.5f};

    scene.flash->MakeFlash(0.5f);
    // The first step runs inside the call, one frame's delta into the appearance.
    ExpectColour(scene.camera->backgroundColor, Color::Lerp(background, half, dt / 0.04f));

    const std::vector<Color> colours = scene.RunFlash();
    ASSERT_LT(colours.size(), 100u) << "the flash ends";
    std::size_t peak = 0;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (colours[i] == half) {
            // Keeps the last frame that shows the exact flash colour, so the frame after it is the
            // first of the fade.
            peak = i;
        }
        // Every colour lies between the background and the flash colour.
        EXPECT_GE(colours[i].r, 0.2f - 1e-5f);
        EXPECT_LE(colours[i].r, 0.5f + 1e-5f);
        EXPECT_GE(colours[i].a, 0.5f - 1e-5f);
    }
    EXPECT_GT(peak, 0u) << "the flash colour itself is shown, the multiplier applied to alpha too";
    // The first fading step covers 0.01 / 0.1 = 0.1 of the way back, so red drops from 0.5 to
    // 0.47.
    ExpectColour(colours[peak + 1], Color::Lerp(half, background, dt / 0.1f));
    EXPECT_EQ(colours.back(), background) << "and it ends on the captured colour";
    EXPECT_FALSE(scene.flash->flashingCoroutine);
}

TEST(BgFlashMaker, ANewFlashCutsTheRunningOneShortAndStartsFromTheCapturedColour) {
    FlashScene scene;
    scene.flash->MakeFlash();
    // Together with the step inside MakeFlash these frames make 0.07 s, which is past the 0.04 s
    // of appearance and well inside the fade.
    for (int i = 0; i < 6; ++i) {
        scene.engine.RunFrame(dt);
    }
    const Color during = scene.camera->backgroundColor;
    EXPECT_NE(during, background);
    EXPECT_NE(during, Color::white()) << "cut short while fading back";

    // A copy of the handle, taken before the second call replaces the one in the component. It
    // turns false once the routine it refers to has stopped.
    const Routine first = scene.flash->flashingCoroutine;
    scene.flash->flashColor = Color{1, 0, 0, 1};
    scene.flash->MakeFlash();
    EXPECT_FALSE(first) << "the running flash is stopped";
    ExpectColour(scene.camera->backgroundColor, Color::Lerp(background, Color{1, 0, 0, 1}, dt / 0.04f));

    const std::vector<Color> colours = scene.RunFlash();
    for (const Color& colour : colours) {
        // Between the background (red 0.2, green 0.3) and pure red (red 1, green 0) green falls in
        // a straight line as red rises; at red 0.6 it is 0.15. A write from the old white flash
        // would lift green off that line.
        EXPECT_NEAR(colour.g, 0.3f * (colour.r - 1.0f) / (0.2f - 1.0f), 1e-4f)
            << "only the new flash writes: every colour lies between the background and red";
    }
    EXPECT_EQ(colours.back(), background);
}

TEST(BgFlashMaker, WithoutACameraTheSpriteFlashes) {
    Engine engine;
    SceneObject& object = engine.GetScene().CreateObject("sprite");
    auto* sprite = object.AddComponent<SpriteRenderer>();
    sprite->color = background;
    object.SetActive(false);
    auto* flash = object.AddComponent<BgFlashMaker>();
    flash->spriteRenderer = sprite;
    flash->flashAppearTime = 0;
    object.SetActive(true);

    flash->MakeFlash(2.0f);
    // The multiplier is not clamped, so 2 gives channels above 1.
    EXPECT_EQ(sprite->color, (Color{2, 2, 2, 2})) << "no appearance time: the flash colour at once";
    engine.RunFrame(dt);
    // The fade time is not set in this test, so 0.5 is the component's default; one frame covers
    // 0.02 of the way back.
    ExpectColour(sprite->color, Color::Lerp(Color{2, 2, 2, 2}, background, dt / 0.5f));
}

// Destroying the component stops its coroutine but does not restore the background: the colour
// stays as the last step left it.
TEST(BgFlashMaker, TheFlashEndsWithItsObject) {
    FlashScene scene;
    scene.flash->MakeFlash();
    const Routine flashing = scene.flash->flashingCoroutine;
    scene.engine.DestroyImmediate(*scene.flash);
    EXPECT_FALSE(flashing);
    const Color left = scene.camera->backgroundColor;
    scene.engine.RunFrame(dt);
    EXPECT_EQ(scene.camera->backgroundColor, left);
}

} // namespace
} // namespace powder
