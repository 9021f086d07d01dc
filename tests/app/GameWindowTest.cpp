#include "app/GameWindow.h"

#include "app/StatsCommand.h"
#include "engine/assets/SettingsStore.h"
#include "engine/audio/AudioDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/DebugShapes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "flow/SavedProgress.h"
#include "game/GameController.h"
#include "game/StateHash.h"
#include "mechanisms/Detonator.h"
#include "mechanisms/DitonateTrigger.h"
#include "powder/Powder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace powder {
namespace {

/// Window tests need a display; scripts/window-tests.sh starts a virtual one and runs them there.
#define POWDER_NEED_DISPLAY()                                                                                          \
    if (std::getenv("DISPLAY") == nullptr) {                                                                           \
        GTEST_SKIP() << "no display (scripts/window-tests.sh runs these under Xvfb)";                                  \
    }

// Keeps the pause values in the order they arrive, so a test can check the sequence and not only
// the number of calls.
struct PauseCounter final : Behaviour {
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// SDL_PushEvent copies the event and returns 1 on success, 0 when a filter drops it and a negative
// number on error. A failed ASSERT here leaves only this helper; the calling test goes on, marked
// as failed.
void Push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Coordinates are in window units with y growing downwards. Passing SDL_TOUCH_MOUSEID as which
// marks the event as one SDL derives from a touch.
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

// Finger positions are fractions of the window, 0 to 1, with y growing downwards, unlike the mouse
// events above.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Sends the press alone; no release follows, so the shortcuts tested here have to act on key down.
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

/// A folder of the test's own under the temporary one, gone with it.
struct TestFolder {
    explicit TestFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        // A folder left by an earlier process with the same id would bring old files into the
        // test, so it is emptied first.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TestFolder() { std::filesystem::remove_all(path); }
    // A copy would delete the folder while the other object still uses it.
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    std::filesystem::path path;
};

/// A small window on a settings store of its own, never the player's, straight into play.
PlayOptions SmallWindow() {
    static const TestFolder stores("powder-window-stores");
    static int count = 0;
    PlayOptions options;
    options.title = false;
    options.width = 180;
    options.height = 320;
    options.settings = stores.path / ("settings-" + std::to_string(++count) + ".json");
    return options;
}

std::filesystem::path Level(const std::string& name) {
    return std::filesystem::path(POWDER_ASSETS_DIR) / "levels" / name;
}

/// Drives a window with the pointer at world points on the game's pointer plane.
class Player {
public:
    explicit Player(GameWindow& window) : window(window) {
        // One frame is played before the game is asked for, and the drags then use the height at
        // which the game itself places the pointer. Without a game the default height stays and
        // the test is marked as failed.
        window.Frame(frame);
        GameController* game = window.Game();
        EXPECT_NE(game, nullptr);
        if (game != nullptr) {
            height = game->playerController->targetY;
        }
    }

    /// The window position (in mouse units, rows from the top) of world point (x, height, z).
    std::pair<int, int> Window(float x, float z) const {
        const Engine::Scope use(window.GetEngine());
        const Vector3 screen = Camera::Main()->WorldToScreenPoint({x, height, z});
        int w = 0;
        int h = 0;
        int drawableW = 0;
        int drawableH = 0;
        window.Sizes(w, h, drawableW, drawableH);
        return {
            static_cast<int>(screen.x * static_cast<float>(w) / static_cast<float>(drawableW)),
            static_cast<int>(static_cast<float>(h) - screen.y * static_cast<float>(h) / static_cast<float>(drawableH))};
    }
    /// The finger position (0 to 1 across the window, rows from the top) of the same point.
    std::pair<float, float> Touch(float x, float z) const {
        const Engine::Scope use(window.GetEngine());
        const Vector3 screen = Camera::Main()->WorldToScreenPoint({x, height, z});
        int w = 0;
        int h = 0;
        int drawableW = 0;
        int drawableH = 0;
        window.Sizes(w, h, drawableW, drawableH);
        return {screen.x / static_cast<float>(drawableW), 1.0f - screen.y / static_cast<float>(drawableH)};
    }

    /// A mouse drag from (x0, z0) to (x1, z1), one frame per step.
    void MouseDrag(float x0, float z0, float x1, float z1, int steps) {
        // Both ends are included, so 12 steps make 13 frames, with one more for the release. From
        // x = -2 to x = 1, step 3 of 12 has t = 0.25 and lies at x = -1.25. steps must be at least
        // 1, because t divides by it.
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const auto [x, y] = Window(x0 + (x1 - x0) * t, z0 + (z1 - z0) * t);
            Push(i == 0 ? MouseButton(true, x, y) : MouseMotion(x, y));
            window.Frame(frame);
        }
        // The button is let go where the last motion ended, so the release adds no further stretch
        // to the trail.
        const auto [x, y] = Window(x1, z1);
        Push(MouseButton(false, x, y));
        window.Frame(frame);
    }
    /// The same with a finger, and the mouse events SDL makes up from it pushed beside it.
    void TouchDrag(float x0, float z0, float x1, float z1, int steps) {
        // One id for the whole drag: down, motion and up have to belong to the same finger to
        // count as one touch.
        constexpr SDL_FingerID finger = 11;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const auto [x, y] = Touch(x0 + (x1 - x0) * t, z0 + (z1 - z0) * t);
            Push(Finger(i == 0 ? SDL_FINGERDOWN : SDL_FINGERMOTION, finger, x, y));
            // Made up far from the finger: were they taken, grains would lie there.
            Push(i == 0 ? MouseButton(true, 1, 1, SDL_TOUCH_MOUSEID) : MouseMotion(2, 2, SDL_TOUCH_MOUSEID));
            window.Frame(frame);
        }
        const auto [x, y] = Touch(x1, z1);
        Push(Finger(SDL_FINGERUP, finger, x, y));
        // The derived mouse release is pushed too, so no press is left open for later frames.
        Push(MouseButton(false, 2, 2, SDL_TOUCH_MOUSEID));
        window.Frame(frame);
    }
    /// A finger down for a few frames, then up. The game takes the pointer at fixed steps, and a release seen
    /// by a frame without one is gone by the next: these frames are each longer than a fixed step.
    void Tap(float x, float z) {
        // Each frame being a quarter longer than a fixed step, every one of them holds at least
        // one step. The four frames together cover 4 * 1.25 = 5 fixed steps, so both the press and
        // the release are seen by the game.
        const float longer = window.GetEngine().FixedDeltaTime() * 1.25f;
        const auto [fx, fy] = Touch(x, z);
        Push(Finger(SDL_FINGERDOWN, 12, fx, fy));
        window.Frame(longer);
        window.Frame(longer);
        Push(Finger(SDL_FINGERUP, 12, fx, fy));
        window.Frame(longer);
        window.Frame(longer);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            window.Frame(frame);
        }
    }

    static constexpr float frame = 1.0f / 60.0f;
    GameWindow& window;
    // Used only when the window has no game to ask.
    float height = 0.5f;
};

/// Grains whose centre lies in the rectangle x0..x1, z0..z1 of the ground.
int GrainsIn(Engine& engine, float x0, float x1, float z0, float z1) {
    // Edges count as inside and the height is ignored. The grains are looked up anew on each call,
    // so calls before and after a drag can be compared.
    int count = 0;
    for (const Powder* grain : engine.FindObjectsOfType<Powder>()) {
        const Vector3 p = grain->GetTransform().Position();
        count += p.x >= x0 && p.x <= x1 && p.z >= z0 && p.z <= z1 ? 1 : 0;
    }
    return count;
}

TEST(GameWindow, StartsPlaysAndQuitsCleanlyRaisingThePauseCallback) {
    POWDER_NEED_DISPLAY();
    GameWindow window(SmallWindow());
    ASSERT_TRUE(window.Ok()) << window.Error();
    // Added to the window's own scene, so the window's engine is what calls it.
    PauseCounter& counter = *window.GetEngine().GetScene().CreateObject("counter").AddComponent<PauseCounter>();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(window.Frame(1.0f / 60.0f));
    }
    EXPECT_EQ(window.GetEngine().frameCount, 3u);
    // Each focus event gets a frame of its own, so the pause and the resume are separate calls.
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(window.Frame(1.0f / 60.0f));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(window.Frame(1.0f / 60.0f));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // The return value of Frame is what tells a caller's loop to stop.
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
    // With equal sizes, the positions below can be worked out from the window size alone.
    ASSERT_EQ(w, drawableW) << "the virtual display has no HiDPI scale";
    const PointerInput& input = window.GetEngine().Input();

    Push(MouseButton(true, 10, 20));
    window.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetMouseButtonDown());
    // A mouse position names a whole pixel and the pointer is put at its centre, so 10 becomes
    // 10.5. Vertically the axis is turned over: in a window 320 high, 20 from the top becomes 320
    // - 20.5 = 299.5.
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
    // Finger fractions are scaled without the half pixel. At 180 by 320, (0.5, 0.25) from the top
    // becomes (90, 240) from the bottom.
    EXPECT_NEAR(input.State().position.x, static_cast<float>(w) * 0.5f, 0.01f);
    EXPECT_NEAR(input.State().position.y, static_cast<float>(h) * 0.75f, 0.01f);
    // The second finger lands in the same frame in which the first one moves. At a width of 180
    // the pointer has to be at 45, the first finger's place, and not at 162.
    Push(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
    Push(Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
    window.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetMouseButton());
    EXPECT_NEAR(input.State().position.x, static_cast<float>(w) * 0.25f, 0.01f);
    Push(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    window.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetMouseButton()) << "the second finger's lift is not the pointer's";
    // Both the derived release and the real one arrive in this frame; the finger's is the one that
    // ends the press.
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
    // The canvas has the 9 to 16 shape of the 180 by 320 window, at 6 canvas units to one window
    // unit.
    canvasObject.AddComponent<Canvas>()->rect = Rect(0.0f, 0.0f, 1080.0f, 1920.0f);
    SceneObject& buttonObject = scene.CreateObject("Restart");
    buttonObject.GetTransform().SetParent(&canvasObject.GetTransform());
    // 200 by 200 canvas units about (540, 960): the middle of the window.
    buttonObject.GetTransform().SetLocalPosition({540.0f, 960.0f, 0.0f});
    // The object's scale doubles the image's size to reach the 200 units, about 33 window units
    // across. The 3 unit shift between press and release further down therefore stays well inside
    // the button.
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
    // Press and release wait in the queue together and are handled in one frame. The click must
    // still count, and a slight movement in between must not cancel it.
    Push(MouseButton(false, w / 2 + 3, h / 2 - 3));
    window.Frame(1.0f / 60.0f);
    EXPECT_EQ(clicks, 1) << "down and up on the button";
    Push(MouseButton(true, w / 2, h / 2));
    // The release decides as well as the press: both have to fall on the button.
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
    EXPECT_TRUE(window.Paused());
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

TEST(GameWindow, MouseAndTouchDragTrailsThatLayGrainsAndATapLightsTheDetonator) {
    POWDER_NEED_DISPLAY();
    PlayOptions options = SmallWindow();
    options.levels = {Level("trail.json")};
    GameWindow window(options);
    ASSERT_TRUE(window.Ok()) << window.Error();
    Player player(window);
    Engine& engine = window.GetEngine();
    GameController& game = *window.Game();
    ASSERT_EQ(game.State(), GameController::GameState::Prepare);
    // Grains that lie in the level before anything is drawn.
    const int preset = static_cast<int>(engine.FindObjectsOfType<Powder>().size());

    player.MouseDrag(-2.0f, -2.0f, 1.0f, -2.0f, 12);
    // The rectangle leaves half a unit around the drawn line on every side, as grains need not lie
    // exactly on it.
    const int mouseTrail = GrainsIn(engine, -2.5f, 1.5f, -2.5f, -1.5f);
    EXPECT_GT(mouseTrail, 20) << "the mouse drag laid a trail along z = -2";
    EXPECT_GT(GrainsIn(engine, -2.5f, -1.5f, -2.5f, -1.5f), 0) << "from its start";
    EXPECT_GT(GrainsIn(engine, 0.5f, 1.5f, -2.5f, -1.5f), 0) << "to its end";

    // Long enough after the mouse's drag that the finger's is not bridged to it.
    player.Frames(12);
    const int before = static_cast<int>(engine.FindObjectsOfType<Powder>().size());
    player.TouchDrag(-2.0f, 2.0f, 1.0f, 2.0f, 12);
    const int touchTrail = GrainsIn(engine, -2.5f, 1.5f, 1.5f, 2.5f);
    EXPECT_GT(touchTrail, 20) << "the finger laid a trail along z = 2";
    // The whole growth has to be explained by the two trails. If the finger laid 60 grains and 2
    // late ones joined the mouse trail, the total must have grown by exactly 62. A grain laid
    // elsewhere raises the left side only and breaks the equality.
    EXPECT_EQ(static_cast<int>(engine.FindObjectsOfType<Powder>().size()) - before,
              touchTrail + (GrainsIn(engine, -2.5f, 1.5f, -2.5f, -1.5f) - mouseTrail))
        << "nothing was laid where the made-up mouse events were: a touch counts once";
    EXPECT_EQ(game.State(), GameController::GameState::Prepare) << "drawing lights nothing";

    const Vector3 detonator = game.currentLevelController->GetDetonator()->GetTransform().Position();
    player.Tap(detonator.x, detonator.z);
    // Half a second of play, 30 frames of 1/60, gives the flame time to reach some grains.
    player.Frames(30);
    EXPECT_EQ(game.State(), GameController::GameState::Blow) << "the tap lit the detonator, its powder burns";
    int burned = 0;
    for (const Powder* grain : engine.FindObjectsOfType<Powder>()) {
        burned += grain->isBurned ? 1 : 0;
    }
    EXPECT_GT(burned, 0);
    EXPECT_GT(preset, 0) << "the detonator's starter powder";
}

TEST(GameWindow, RRestartsTheLevelThroughTheGame) {
    POWDER_NEED_DISPLAY();
    PlayOptions options = SmallWindow();
    options.levels = {Level("trail.json")};
    GameWindow window(options);
    ASSERT_TRUE(window.Ok()) << window.Error();
    Player player(window);
    Engine& engine = window.GetEngine();
    const int preset = static_cast<int>(engine.FindObjectsOfType<Powder>().size());
    player.MouseDrag(-2.0f, -2.0f, 1.0f, -2.0f, 8);
    // Asserted before the restart: had the drag laid nothing, an empty strip afterwards would
    // prove nothing.
    ASSERT_GT(static_cast<int>(engine.FindObjectsOfType<Powder>().size()), preset);
    Push(Key(SDLK_r));
    player.Frames(2);
    // The address tells the two apart, since a reload would leave the window with another engine.
    EXPECT_EQ(&window.GetEngine(), &engine) << "the game's own restart, not a reload";
    EXPECT_EQ(window.Game()->State(), GameController::GameState::Prepare);
    EXPECT_EQ(GrainsIn(engine, -2.5f, 1.5f, -2.5f, -1.5f), 0) << "the drawn trail is gone";
}

TEST(GameWindow, RecordsTheSessionAndReplaysItFrameForFrame) {
    POWDER_NEED_DISPLAY();
    const TestFolder folder("powder-window-recordings");
    PlayOptions options = SmallWindow();
    options.levels = {Level("trail.json")};
    options.record = folder.path / "session.json";
    std::uint64_t played = 0;
    std::size_t grains = 0;
    {
        GameWindow window(options);
        ASSERT_TRUE(window.Ok()) << window.Error();
        Player player(window);
        player.MouseDrag(-2.5f, 0.5f, 1.0f, 0.5f, 10);
        const Vector3 detonator = window.Game()->currentLevelController->GetDetonator()->GetTransform().Position();
        player.Tap(detonator.x, detonator.z);
        player.Frames(20);
        Engine& engine = window.GetEngine();
        played = StateHash(engine.GetScene(), window.Game(), engine.time);
        grains = engine.FindObjectsOfType<Powder>().size();
        Push(Key(SDLK_r));
        window.Frame(Player::frame);
        ASSERT_EQ(window.Recordings().size(), 1u) << "the restart ended the first attempt";
        EXPECT_EQ(window.Recordings()[0], folder.path / "session-Trail-1.json");
    }
    ASSERT_TRUE(std::filesystem::exists(folder.path / "session-Trail-1.json"));

    PlayOptions again = SmallWindow();
    again.levels = options.levels;
    again.replay = folder.path / "session-Trail-1.json";
    GameWindow window(again);
    ASSERT_TRUE(window.Ok()) << window.Error();
    const Engine::Scope use(window.GetEngine());
    auto recording = InputRecorder::Read(*again.replay);
    ASSERT_TRUE(recording);
    for (int i = 0; i < recording.Value()->FramesRecorded(); ++i) {
        // The live pointer is not the player's input in a replay.
        Push(MouseButton(true, 5, 5));
        window.Frame(Player::frame);
    }
    Engine& engine = window.GetEngine();
    EXPECT_EQ(engine.FindObjectsOfType<Powder>().size(), grains);
    EXPECT_EQ(window.Game()->State(), GameController::GameState::Blow);
    EXPECT_EQ(StateHash(engine.GetScene(), window.Game(), engine.time), played) << "the same game, step for step";
}

TEST(GameWindow, DebugKeysAndButtonsGoToThePreviousAndNextLevel) {
    POWDER_NEED_DISPLAY();
    const auto levelName = [](const GameWindow& window) {
        return window.Game()->currentLevelController->GetSceneObject().Name();
    };
    // The same steps run with debug off and on, and the checks compare against the flag itself:
    // the button shows, and Page Down changes the level, exactly when debug is true.
    for (const bool debug : {false, true}) {
        PlayOptions options = SmallWindow();
        options.levels = {Level("trail.json"), Level("door_plate.json")};
        options.debug = debug;
        GameWindow window(options);
        ASSERT_TRUE(window.Ok()) << window.Error();
        window.Frame(Player::frame);
        const std::string first = levelName(window);
        EXPECT_EQ(window.Game()->nextLevelButton->GetSceneObject().ActiveSelf(), debug);
        Push(Key(SDLK_PAGEDOWN));
        window.Frame(Player::frame);
        const std::string second = levelName(window);
        EXPECT_EQ(second != first, debug) << (debug ? "Page Down: the next level" : "only in debug mode");
        Push(Key(SDLK_PAGEUP));
        window.Frame(Player::frame);
        // With debug on this proves the way back; with debug off it proves that neither key did
        // anything.
        EXPECT_EQ(levelName(window), first);
        if (debug) {
            // The debug button itself.
            ASSERT_TRUE(window.Game()->nextLevelButton->Click());
            window.Frame(Player::frame);
            EXPECT_EQ(levelName(window), second);
        }
    }
}

TEST(GameWindow, F5ReadsTheLevelFilesAgainAndABrokenOneKeepsTheGameRunning) {
    POWDER_NEED_DISPLAY();
    const TestFolder folder("powder-window-levels");
    const std::filesystem::path file = folder.path / "trail.json";
    // The test edits a copy, so the bundled level stays as it is.
    std::filesystem::copy_file(Level("trail.json"), file);
    std::string text;
    {
        // The block closes the reader before the same file is written below.
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    PlayOptions options = SmallWindow();
    options.levels = {file};
    GameWindow window(options);
    ASSERT_TRUE(window.Ok()) << window.Error();
    window.Frame(Player::frame);
    // Starts from the window on every call and keeps no pointer to the detonator, because a reload
    // may replace the game it belongs to.
    const auto detonatorX = [&window] {
        return window.Game()->currentLevelController->GetDetonator()->GetTransform().Position().x;
    };
    const float before = detonatorX();

    // If the detonator stood at -1 already, the check after the reload would pass without any
    // move.
    ASSERT_NE(before, -1.0f);

    // The author moves the detonator.
    const std::string name = "\"name\": \"Detonator\", \"position\": [";
    const std::size_t from = text.find(name);
    ASSERT_NE(from, std::string::npos) << "the detonator's placement in " << file;
    // The first closing bracket after the name ends the position. The replaced span runs from the
    // name up to and including that bracket, so [2, 0, 1] would become [-1, 0, 0]. The search text
    // depends on the exact spacing in the level file.
    const std::size_t to = text.find(']', from);
    std::string moved = text;
    moved.replace(from, to + 1 - from, name + "-1, 0, 0]");
    // The temporary stream closes at the end of the statement, so the new text is on disk before
    // F5 is handled.
    std::ofstream(file) << moved;
    Push(Key(SDLK_F5));
    window.Frame(Player::frame);
    window.Frame(Player::frame);
    ASSERT_TRUE(window.Ok()) << window.Error();
    EXPECT_FLOAT_EQ(detonatorX(), -1.0f);

    // A slip while editing: the game goes on as it was.
    std::ofstream(file) << "{ not json";
    // The address is kept to show that the failed reload left the running engine in place and did
    // not build it again.
    Engine* running = &window.GetEngine();
    Push(Key(SDLK_F5));
    EXPECT_TRUE(window.Frame(Player::frame));
    EXPECT_EQ(&window.GetEngine(), running);
    EXPECT_FLOAT_EQ(detonatorX(), -1.0f);
}

TEST(PlayCommand, StartsShowsTheKeysAndQuitsCleanlyOnATerminationSignal) {
    POWDER_NEED_DISPLAY();
    const TestFolder folder("powder-play-command");
    const std::filesystem::path settings = folder.path / "settings.json";
    const std::filesystem::path said = folder.path / "said.txt";
    const std::string settingsText = settings.string();
    // Its analytics go to its own folder, never the player's log.
    const std::string logText = (folder.path / "analytics.jsonl").string();
    const char* argv[] = {POWDER_PROGRAM,    "play",          "--size", "120x200", "--settings", settingsText.c_str(),
                          "--analytics-log", logText.c_str(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, POWDER_PROGRAM, &files, nullptr, const_cast<char* const*>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    // The keys are printed once the window is open and playing; give it up to a minute (sanitizer builds).
    bool open = false;
    for (int i = 0; i < 600 && !open; ++i) {
        std::ifstream in(said);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        open = text.find("F12 screenshot") != std::string::npos;
        if (!open) {
            usleep(100'000);
        }
    }
    EXPECT_TRUE(open);
    usleep(300'000);
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal, not by itself";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(settings)) << "closing saves the settings store";
}

TEST(GameWindow, F3ShowsTheFrameRateThePhasesAndTheGrainCount) {
    POWDER_NEED_DISPLAY();
    PlayOptions options = SmallWindow();
    options.levels = {Level("trail.json")};
    GameWindow window(options);
    ASSERT_TRUE(window.Ok()) << window.Error();
    Player player(window);
    // Lays some grains, so the count in the last line covers drawn powder as well as what the
    // level starts with.
    player.MouseDrag(-2.0f, -2.0f, 1.0f, -2.0f, 6);
    EXPECT_TRUE(window.OverlayLines().empty());
    Push(Key(SDLK_F3));
    window.Frame(Player::frame);
    const std::vector<std::string> lines = window.OverlayLines();
    // One line for the frame rate, three for the phases and one for the grains.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find(" fps"), std::string::npos) << lines[0];
    const char* phases[] = {"physics ", "logic ", "render "};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[static_cast<std::size_t>(i) + 1].rfind(phases[i], 0), 0u) << lines[i + 1];
        EXPECT_NE(lines[static_cast<std::size_t>(i) + 1].find(" ms"), std::string::npos);
    }
    // No frame runs between reading the lines and counting here, so the two numbers have to agree
    // exactly.
    EXPECT_EQ(lines[4], "grains " + std::to_string(window.GetEngine().FindObjectsOfType<Powder>().size()));
    Push(Key(SDLK_F3));
    window.Frame(Player::frame);
    EXPECT_TRUE(window.OverlayLines().empty());
}

/// Draws a line of its own that the overlay has no way of knowing about.
struct Beacon final : Behaviour {
    static constexpr Color color{0.1f, 0.2f, 0.3f};
    void DrawDebug(DebugShapes& shapes) const override {
        const Vector3 at = GetTransform().Position();
        shapes.Line(at, at + Vector3(0, 2, 0), color);
    }
};

/// The lines of `color` drawn in the window's engine.
std::vector<DebugDraw::Line> LinesOf(GameWindow& window, Color color) {
    const Engine::Scope use(window.GetEngine());
    std::vector<DebugDraw::Line> found;
    for (const DebugDraw::Line& line : DebugDraw::Lines()) {
        if (line.color == color) {
            found.push_back(line);
        }
    }
    return found;
}

TEST(GameWindow, TheDebugOverlayDrawsWhatEveryComponentDrawsOfItself) {
    POWDER_NEED_DISPLAY();
    PlayOptions options = SmallWindow();
    options.levels = {Level("trail.json")};
    options.debug = true;
    GameWindow window(options);
    ASSERT_TRUE(window.Ok()) << window.Error();
    window.Frame(Player::frame);
    SceneObject& beacon = window.GetEngine().GetScene().CreateObject("Beacon");
    beacon.GetTransform().SetPosition(Vector3(1, 0, -1));
    beacon.AddComponent<Beacon>();
    window.Frame(Player::frame);
    EXPECT_TRUE(LinesOf(window, Beacon::color).empty()) << "the overlay is off";

    // F3 switches the overlay on from the next frame drawn.
    Push(Key(SDLK_F3));
    window.Frame(Player::frame);
    window.Frame(Player::frame);
    const std::vector<DebugDraw::Line> beaconLines = LinesOf(window, Beacon::color);
    ASSERT_EQ(beaconLines.size(), 1u);
    EXPECT_EQ(beaconLines[0].start, Vector3(1, 0, -1));
    EXPECT_EQ(beaconLines[0].end, Vector3(1, 2, -1));
    EXPECT_FALSE(beaconLines[0].depthTest) << "drawn over the scene";
    // The mechanisms' own shapes: the field's four sides, each trigger's ring, and the colliders beside them.
    EXPECT_EQ(LinesOf(window, DebugShapes::boundsColor).size(), 4u);
    EXPECT_EQ(LinesOf(window, DebugShapes::reachColor).size(),
              32u * window.GetEngine().FindObjectsOfType<DitonateTrigger>().size());
    EXPECT_FALSE(LinesOf(window, Color(0.2f, 1.0f, 0.4f)).empty());

    Push(Key(SDLK_F3));
    window.Frame(Player::frame);
    window.Frame(Player::frame);
    EXPECT_TRUE(LinesOf(window, Beacon::color).empty());
}

TEST(GameWindow, F12WritesTheShownPictureAsPng) {
    POWDER_NEED_DISPLAY();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("powder-window-shots-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Set before the window is made, so the variable is in place whenever the window looks it up;
    // the last argument replaces a value already set.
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
    // The final 3 asks for three bytes a pixel whatever the file holds, and the offset below
    // relies on that. channels receives the file's own count and is not used.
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
    // Red has to exceed blue by more than 40, which a black or grey picture cannot do. The bytes
    // are widened to int first, so the sum does not wrap at 255.
    EXPECT_GT(centre[0], centre[2] + 40);
    stbi_image_free(pixels);
    unsetenv("XDG_PICTURES_DIR");
    std::filesystem::remove_all(folder);
}

/// A click of the mouse on the named button of the window's screens; false when it is not shown.
bool ClickButton(GameWindow& window, const std::string& name) {
    const std::optional<Rect> rect = window.Flow().ButtonRect(name);
    if (!rect) {
        return false;
    }
    int w = 0;
    int h = 0;
    int drawableW = 0;
    int drawableH = 0;
    window.Sizes(w, h, drawableW, drawableH);
    const Vector2 at = rect->center();
    const int x = static_cast<int>(at.x * static_cast<float>(w) / static_cast<float>(drawableW));
    const int y =
        static_cast<int>(static_cast<float>(h) - at.y * static_cast<float>(h) / static_cast<float>(drawableH));
    Push(MouseButton(true, x, y));
    window.Frame(Player::frame);
    Push(MouseButton(false, x, y));
    window.Frame(Player::frame);
    window.Frame(Player::frame);
    return true;
}

/// Frames until the window's screens show `screen`, or a limit.
bool UntilScreen(GameWindow& window, GameFlow::Screen screen, int limit = 1200) {
    for (int i = 0; i < limit && window.Flow().Current() != screen; ++i) {
        window.Frame(Player::frame);
    }
    return window.Flow().Current() == screen;
}

std::string LevelName(GameWindow& window) {
    return window.Game()->currentLevelController->GetSceneObject().Name();
}

TEST(GameWindow, TheWholeFlowByPointerFromTheTitleToAWinALossAPauseAndBackWithProgressKept) {
    POWDER_NEED_DISPLAY();
    PlayOptions options = SmallWindow();
    options.title = true;
    options.width = 540;
    options.height = 960;
    using Screen = GameFlow::Screen;
    {
        GameWindow window(options);
        ASSERT_TRUE(window.Ok()) << window.Error();
        window.Frame(Player::frame);
        EXPECT_EQ(window.Flow().Current(), Screen::Title);
        EXPECT_TRUE(window.Paused()) << "the game waits behind the title";
        ASSERT_TRUE(ClickButton(window, "Levels"));
        EXPECT_EQ(window.Flow().Current(), Screen::Levels);
        EXPECT_FALSE(window.Flow().ButtonRect("Level 2")) << "locked on a fresh store";
        ASSERT_TRUE(ClickButton(window, "Level 1"));
        EXPECT_EQ(window.Flow().Current(), Screen::Playing);
        Player player(window);
        ASSERT_EQ(LevelName(window), "Trail");

        // Won by drawing and tapping.
        player.MouseDrag(-2.6f, 0.0f, 3.0f, 0.0f, 30);
        const Vector3 detonator = window.Game()->currentLevelController->GetDetonator()->GetTransform().Position();
        player.Tap(detonator.x, detonator.z);
        ASSERT_TRUE(UntilScreen(window, Screen::WinCard));
        EXPECT_EQ(window.Game()->State(), GameController::GameState::Win);
        ASSERT_TRUE(ClickButton(window, "Next"));
        EXPECT_EQ(window.Flow().Current(), Screen::Playing);
        ASSERT_EQ(LevelName(window), "Door and plate");

        // Lost by lighting nothing but the detonator's own powder, and tried again.
        const Vector3 next = window.Game()->currentLevelController->GetDetonator()->GetTransform().Position();
        player.Tap(next.x, next.z);
        ASSERT_TRUE(UntilScreen(window, Screen::LoseCard));
        ASSERT_TRUE(ClickButton(window, "Retry"));
        EXPECT_EQ(window.Game()->State(), GameController::GameState::Prepare);
        EXPECT_EQ(LevelName(window), "Door and plate");

        // Paused by its button and by Space, and resumed.
        ASSERT_TRUE(ClickButton(window, "Pause"));
        EXPECT_EQ(window.Flow().Current(), Screen::Paused);
        const double at = window.GetEngine().time;
        player.Frames(10);
        EXPECT_EQ(window.GetEngine().time, at);
        ASSERT_TRUE(ClickButton(window, "Resume"));
        EXPECT_EQ(window.Flow().Current(), Screen::Playing);
        Push(Key(SDLK_SPACE));
        window.Frame(Player::frame);
        EXPECT_EQ(window.Flow().Current(), Screen::Paused);
        Push(Key(SDLK_SPACE));
        window.Frame(Player::frame);
        EXPECT_EQ(window.Flow().Current(), Screen::Playing);
        // Losing focus opens the menu too.
        Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        window.Frame(Player::frame);
        EXPECT_EQ(window.Flow().Current(), Screen::Paused);
        Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        window.Frame(Player::frame);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        Push(quit);
        EXPECT_FALSE(window.Frame(Player::frame));
    }

    // Started again: the first level is won, the second open, the rest locked, and Play goes on from there.
    GameWindow window(options);
    ASSERT_TRUE(window.Ok()) << window.Error();
    window.Frame(Player::frame);
    EXPECT_EQ(window.Flow().Current(), Screen::Title);
    EXPECT_TRUE(window.Flow().Progress().Completed("Trail"));
    ASSERT_TRUE(ClickButton(window, "Levels"));
    EXPECT_TRUE(window.Flow().ButtonRect("Level 1"));
    EXPECT_TRUE(window.Flow().ButtonRect("Level 2"));
    EXPECT_FALSE(window.Flow().ButtonRect("Level 3"));
    ASSERT_TRUE(ClickButton(window, "Back"));
    ASSERT_TRUE(ClickButton(window, "Play"));
    window.Frame(Player::frame);
    EXPECT_EQ(LevelName(window), "Door and plate");
}

/// The samples SDL's disk driver has written so far.
std::vector<float> DiskAudio(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

TEST(GameWindow, LightingATrailIsHeardThroughSdlAudioAndSoundOffIsSilent) {
    POWDER_NEED_DISPLAY();
    const TestFolder folder("powder-window-sound");
    for (const bool on : {true, false}) {
        const std::filesystem::path file = folder.path / (on ? "on.raw" : "off.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        PlayOptions options = SmallWindow();
        options.levels = {Level("trail.json")};
        if (!on) {
            // Switched off in an earlier game: the store says so from the start.
            SettingsStore store(*options.settings);
            SavedProgress(store).SetSoundOn(false);
        }
        {
            GameWindow window(options);
            ASSERT_TRUE(window.Ok()) << window.Error();
            ASSERT_NE(window.Audio(), nullptr);
            ASSERT_TRUE(window.Audio()->IsOpen()) << window.Audio()->Describe();
            Player player(window);
            player.MouseDrag(-2.6f, 0.0f, 3.0f, 0.0f, 20);
            const Vector3 detonator = window.Game()->currentLevelController->GetDetonator()->GetTransform().Position();
            player.Tap(detonator.x, detonator.z);
            // The device plays in real time: frames go on while it takes what the fire sounds like.
            for (int i = 0; i < 40; ++i) {
                window.Frame(Player::frame);
                usleep(20'000);
            }
        }
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        const std::vector<float> samples = DiskAudio(file);
        ASSERT_GT(samples.size(), 10'000u);
        float peak = 0;
        for (const float s : samples) {
            peak = std::max(peak, std::abs(s));
        }
        if (on) {
            EXPECT_GT(peak, 0.05f) << "the ignition and the crackle";
        } else {
            EXPECT_EQ(peak, 0.0f) << "sound off";
        }
    }
}

TEST(GameWindow, AWonAndALostLevelReachTheAnalyticsLogThatStatsReads) {
    POWDER_NEED_DISPLAY();
    const TestFolder folder("powder-window-analytics");
    const std::filesystem::path log = folder.path / "analytics.jsonl";
    const struct {
        const char* recording;
        GameController::GameState outcome;
    } plays[] = {{"trail_win.json", GameController::GameState::Win},
                 {"trail_lose.json", GameController::GameState::Lose}};
    for (const auto& play : plays) {
        PlayOptions options = SmallWindow();
        options.levels = {Level("trail.json")};
        options.replay = std::filesystem::path(POWDER_ASSETS_DIR) / "recordings" / play.recording;
        options.analyticsLog = log;
        GameWindow window(options);
        ASSERT_TRUE(window.Ok()) << window.Error();
        for (int i = 0; i < 60 * 60 && (window.Game() == nullptr || window.Game()->State() != play.outcome); ++i) {
            window.Frame(Player::frame);
        }
        ASSERT_EQ(window.Game()->State(), play.outcome) << play.recording;
    }
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunStats(log, StatsOptions{}, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("\n1             2     1       1         0          0     50.0%"), std::string::npos)
        << out.str();
}

/// Runs `powder play ARGUMENTS` with `variables` set (and no analytics variables of the test's own) until its
/// window is open and has played a second, ends it, and says whether `file` is there then.
bool PlayLeaves(const std::vector<std::string>& arguments, const std::vector<std::string>& variables,
                const std::filesystem::path& said, const std::filesystem::path& file) {
    std::vector<const char*> argv{POWDER_PROGRAM, "play", "--size", "120x200"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        if (!entry.starts_with("XDG_STATE_HOME=") && !entry.starts_with("POWDER_ANALYTICS_LOG=")) {
            environment.push_back(entry);
        }
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, POWDER_PROGRAM, &files, nullptr, const_cast<char* const*>(argv.data()), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        return false;
    }
    // The keys are printed once the window is open and playing; give it up to a minute (sanitizer builds).
    bool open = false;
    for (int i = 0; i < 600 && !open; ++i) {
        std::ifstream in(said);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        open = text.find("F12 screenshot") != std::string::npos;
        if (!open) {
            usleep(100'000);
        }
    }
    EXPECT_TRUE(open);
    // The game starts its analytics on its first frame.
    usleep(1'000'000);
    const bool there = std::filesystem::exists(file);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    return there;
}

TEST(PlayCommand, WritesThePlayersAnalyticsLogWhereTheDocsSayOrNoneWhenToldOff) {
    POWDER_NEED_DISPLAY();
    const TestFolder folder("powder-play-analytics");
    const std::string settings = (folder.path / "settings.json").string();
    const std::filesystem::path said = folder.path / "said.txt";
    const std::filesystem::path state = folder.path / "state";
    const std::filesystem::path log = state / "powder" / "analytics.jsonl";
    // A level file goes straight into play: the title would hold the game, and its analytics, back.
    const std::string level = Level("trail.json").string();
    // By default, the player's log under $XDG_STATE_HOME: nothing wrote it before.
    EXPECT_TRUE(PlayLeaves({"--settings", settings, level}, {"XDG_STATE_HOME=" + state.string()}, said, log));
    std::ifstream in(log);
    std::string first;
    std::getline(in, first);
    EXPECT_NE(first.find(R"("event":"start")"), std::string::npos) << first;
    // Told off, it writes none, on the command line or through the environment.
    std::filesystem::remove_all(state);
    EXPECT_FALSE(PlayLeaves({"--settings", settings, "--analytics-log", "off", level},
                            {"XDG_STATE_HOME=" + state.string()}, said, state));
    EXPECT_FALSE(PlayLeaves({"--settings", settings, level},
                            {"XDG_STATE_HOME=" + state.string(), "POWDER_ANALYTICS_LOG=off"}, said, state));
}

} // namespace
} // namespace powder
