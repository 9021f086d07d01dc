#include "app/GameWindow.h"

#include "engine/scene/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace powder {
namespace {

/// Window tests need a display; scripts/window-tests.sh starts a virtual one and runs them there.
#define POWDER_NEED_DISPLAY()                                                                                          \
    if (std::getenv("DISPLAY") == nullptr) {                                                                           \
        GTEST_SKIP() << "no display (scripts/window-tests.sh runs these under Xvfb)";                                  \
    }

struct PauseCounter final : Behaviour {
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

void Push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.state = SDL_PRESSED;
    return e;
}

SDL_Event WindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

PlayOptions SmallWindow() {
    PlayOptions options;
    options.width = 180;
    options.height = 320;
    return options;
}

TEST(GameWindow, StartsPlaysAndQuitsCleanlyRaisingThePauseCallback) {
    POWDER_NEED_DISPLAY();
    GameWindow window(SmallWindow());
    ASSERT_TRUE(window.Ok()) << window.Error();
    PauseCounter& counter = *window.GetEngine().GetScene().CreateObject("counter").AddComponent<PauseCounter>();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(window.Frame(1.0f / 60.0f));
    }
    EXPECT_EQ(window.GetEngine().frameCount, 3u);
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(window.Frame(1.0f / 60.0f));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(window.Frame(1.0f / 60.0f));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(window.Frame(1.0f / 60.0f)) << "closing ends the play";
    EXPECT_EQ(counter.calls, (std::vector<bool>{true, false, true})) << "focus lost, regained, then the quit";
}

TEST(GameWindow, MouseAndFirstFingerAreThePointerInDrawablePixels) {
    POWDER_NEED_DISPLAY();
    GameWindow window(SmallWindow());
    ASSERT_TRUE(window.Ok()) << window.Error();
    window.Frame(1.0f / 60.0f);
    int w = 0;
    int h = 0;
    int drawableW = 0;
    int drawableH = 0;
    window.Sizes(w, h, drawableW, drawableH);
    ASSERT_EQ(w, drawableW) << "the virtual display has no HiDPI scale";
    const PointerInput& input = window.GetEngine().Input();

    Push(MouseButton(true, 10, 20));
    window.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetMouseButtonDown());
    EXPECT_NEAR(input.State().position.x, 10.5f, 0.01f);
    EXPECT_NEAR(input.State().position.y, static_cast<float>(h) - 20.5f, 0.01f) << "y from the bottom";
    Push(MouseMotion(60, 80));
    window.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetMouseButton());
    EXPECT_NEAR(input.State().position.x, 60.5f, 0.01f);
    Push(MouseButton(false, 60, 80));
    window.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetMouseButtonUp());

    // A touch: the mouse events made up from it do not count a second time; a second finger is ignored.
    Push(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    Push(MouseButton(true, 90, 80, SDL_TOUCH_MOUSEID));
    window.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetMouseButtonDown());
    EXPECT_NEAR(input.State().position.x, static_cast<float>(w) * 0.5f, 0.01f);
    EXPECT_NEAR(input.State().position.y, static_cast<float>(h) * 0.75f, 0.01f);
    Push(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
    Push(Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
    window.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetMouseButton());
    EXPECT_NEAR(input.State().position.x, static_cast<float>(w) * 0.25f, 0.01f);
    Push(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    window.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetMouseButton()) << "the second finger's lift is not the pointer's";
    Push(MouseButton(false, 90, 80, SDL_TOUCH_MOUSEID));
    Push(Finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
    window.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetMouseButtonUp());
}

TEST(GameWindow, ButtonsTakeClicksFromThePointer) {
    POWDER_NEED_DISPLAY();
    GameWindow window(SmallWindow());
    ASSERT_TRUE(window.Ok()) << window.Error();
    Scene& scene = window.GetEngine().GetScene();
    SceneObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>()->rect = Rect(0.0f, 0.0f, 1080.0f, 1920.0f);
    SceneObject& buttonObject = scene.CreateObject("Restart");
    buttonObject.GetTransform().SetParent(&canvasObject.GetTransform());
    // 200 by 200 canvas units about (540, 960): the middle of the window.
    buttonObject.GetTransform().SetLocalPosition({540.0f, 960.0f, 0.0f});
    buttonObject.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    buttonObject.AddComponent<Image>();
    Button& button = *buttonObject.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddForever([&clicks] { ++clicks; });
    window.Frame(1.0f / 60.0f);
    int w = 0;
    int h = 0;
    int drawableW = 0;
    int drawableH = 0;
    window.Sizes(w, h, drawableW, drawableH);

    Push(MouseButton(true, w / 2, h / 2));
    Push(MouseButton(false, w / 2 + 3, h / 2 - 3));
    window.Frame(1.0f / 60.0f);
    EXPECT_EQ(clicks, 1) << "down and up on the button";
    Push(MouseButton(true, w / 2, h / 2));
    Push(MouseButton(false, 2, 2));
    window.Frame(1.0f / 60.0f);
    EXPECT_EQ(clicks, 1) << "let go elsewhere: no click";
    Push(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    Push(Finger(SDL_FINGERUP, 3, 0.5f, 0.5f));
    window.Frame(1.0f / 60.0f);
    EXPECT_EQ(clicks, 2) << "a tap";
    Push(MouseButton(true, 2, 2));
    Push(MouseButton(false, 2, 2));
    window.Frame(1.0f / 60.0f);
    EXPECT_EQ(clicks, 2) << "outside the button";
}

TEST(GameWindow, KeysPauseStepAndSpeedTheGame) {
    POWDER_NEED_DISPLAY();
    GameWindow window(SmallWindow());
    ASSERT_TRUE(window.Ok()) << window.Error();
    Engine& engine = window.GetEngine();
    window.Frame(0.01f);
    const double start = engine.time;
    Push(Key(SDLK_SPACE));
    window.Frame(0.01f);
    window.Frame(0.01f);
    EXPECT_TRUE(window.paused);
    EXPECT_EQ(engine.time, start) << "paused: no game time passes";
    Push(Key(SDLK_n));
    window.Frame(0.01f);
    EXPECT_NEAR(engine.time - start, engine.FixedDeltaTime(), 1e-6) << "one fixed step";
    Push(Key(SDLK_SPACE));
    Push(Key(SDLK_4));
    window.Frame(0.01f);
    EXPECT_EQ(window.speed, 4);
    EXPECT_NEAR(engine.time - start, engine.FixedDeltaTime() + 0.04, 1e-5) << "four times as fast";
}

TEST(GameWindow, F12WritesTheShownPictureAsPng) {
    POWDER_NEED_DISPLAY();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("powder-window-shots-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    setenv("XDG_PICTURES_DIR", folder.string().c_str(), 1);
    GameWindow window(SmallWindow());
    ASSERT_TRUE(window.Ok()) << window.Error();
    window.Frame(1.0f / 60.0f);
    Push(Key(SDLK_F12));
    window.Frame(1.0f / 60.0f);
    ASSERT_FALSE(window.LastScreenshot().empty());
    EXPECT_EQ(window.LastScreenshot().parent_path(), folder);
    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(window.LastScreenshot().string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    int windowW = 0;
    int windowH = 0;
    int drawableW = 0;
    int drawableH = 0;
    window.Sizes(windowW, windowH, drawableW, drawableH);
    EXPECT_EQ(w, drawableW);
    EXPECT_EQ(h, drawableH);
    // The field's sandy ground at the centre.
    const unsigned char* centre = pixels + (h / 2 * w + w / 2) * 3;
    EXPECT_GT(centre[0], centre[2] + 40);
    stbi_image_free(pixels);
    unsetenv("XDG_PICTURES_DIR");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace powder
