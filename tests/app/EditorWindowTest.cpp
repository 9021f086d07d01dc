#include "app/EditorWindow.h"

#include "engine/runtime/Engine.h"
#include "game/GameSession.h"
#include "mechanisms/DitonateTrigger.h"
#include "mechanisms/Door.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace powder {
namespace {

namespace fs = std::filesystem;

/// Window tests need a display; scripts/window-tests.sh starts a virtual one and runs them there.
#define POWDER_NEED_DISPLAY()                                                                                          \
    if (std::getenv("DISPLAY") == nullptr) {                                                                           \
        GTEST_SKIP() << "no display (scripts/window-tests.sh runs these under Xvfb)";                                  \
    }

constexpr float frame = 1.0f / 60.0f;

void Push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Event MouseButton(bool down, std::pair<int, int> at) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = at.first;
    e.button.y = at.second;
    return e;
}

SDL_Event MouseMotion(std::pair<int, int> at) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = at.first;
    e.motion.y = at.second;
    return e;
}

SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.state = SDL_PRESSED;
    return e;
}

SDL_Event Typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

/// Drives the editor's window with the pointer and the keys, a frame at a time.
class Designer {
public:
    explicit Designer(EditorWindow& window) : window(window) { Frames(2); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            window.Frame(frame);
        }
    }
    void Click(std::pair<int, int> at) {
        Push(MouseMotion(at));
        Push(MouseButton(true, at));
        Push(MouseButton(false, at));
        Frames(1);
    }
    /// Clicks the panel row showing `text`.
    void ClickRow(const std::string& text) {
        const std::optional<std::pair<int, int>> at = window.RowPoint(text);
        ASSERT_TRUE(at.has_value()) << "no row \"" << text << "\"";
        Click(*at);
    }
    void ClickGround(float x, float z) { Click(window.WindowPoint(x, z)); }
    void Press(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        Push(Key(key, mod));
        Frames(1);
    }
    /// Drags from one ground point through others, a move a frame, about 5 units a second in play.
    void Drag(const std::vector<Vector2>& points) {
        Push(MouseMotion(window.WindowPoint(points.front().x, points.front().y)));
        Push(MouseButton(true, window.WindowPoint(points.front().x, points.front().y)));
        Frames(1);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Vector2 from = points[i - 1];
            const Vector2 to = points[i];
            const int moves = std::max(1, static_cast<int>(std::ceil((to - from).magnitude() / 0.08f)));
            for (int m = 1; m <= moves; ++m) {
                const Vector2 at = from + (to - from) * (static_cast<float>(m) / static_cast<float>(moves));
                Push(MouseMotion(window.WindowPoint(at.x, at.y)));
                Frames(1);
            }
        }
        Push(MouseButton(false, window.WindowPoint(points.back().x, points.back().y)));
        Frames(1);
    }

    EditorWindow& window;
};

TEST(EditorWindow, ADesignerMakesALevelPlaysItAndPassesCheckWithThePointerAndTheKeysAlone) {
    POWDER_NEED_DISPLAY();
    const testing::TempFolder folder;
    EditOptions options;
    options.level = folder / "pointer_level.json";
    options.recordings = folder / "recordings";
    // Small, so the software renderer of the virtual display keeps up.
    options.width = 1024;
    options.height = 640;
    EditorWindow window(options);
    ASSERT_TRUE(window.Ok()) << window.Error();
    LevelEditor& editor = window.Editor();
    Designer designer(window);

    // Place a pond from the palette, then drag it into place on the grid.
    designer.ClickRow("Water");
    designer.ClickGround(0, 0);
    ASSERT_EQ(editor.Objects().size(), 3u) << window.Status();
    const LevelObjectRef pond{{2}, ""};
    EXPECT_EQ(editor.NameOf(pond), "Water");
    designer.Drag({{0, 0}, {0.5f, 0.2f}, {1.1f, 0.45f}});
    EXPECT_EQ(editor.Live(pond)->GetTransform().Position(), Vector3(1, 0, 0.5f)) << window.Status();
    designer.Press(SDLK_z, KMOD_CTRL);
    EXPECT_EQ(editor.Live(pond)->GetTransform().Position(), Vector3(0, 0, 0));
    designer.Press(SDLK_y, KMOD_CTRL);
    EXPECT_EQ(editor.Live(pond)->GetTransform().Position(), Vector3(1, 0, 0.5f));

    // A key and a door, wired by clicking the door's trigger row and then the key.
    designer.ClickRow("Key");
    designer.ClickGround(-3, 0);
    designer.ClickRow("Door");
    designer.ClickGround(3, -1);
    const LevelObjectRef key{{3}, ""};
    const LevelObjectRef door{{4}, ""};
    ASSERT_EQ(editor.Selection(), door) << window.Status();
    designer.ClickRow("trigger   none");
    designer.ClickGround(-3, 0);
    const Door* wired = editor.Live(door)->GetComponent<Door>();
    ASSERT_NE(wired, nullptr);
    EXPECT_EQ(wired->trigger.Get(), editor.Live(key)->GetComponent<DitonateTrigger>()) << window.Status();
    // A number typed into the inspector.
    designer.ClickRow("openTime   0.5");
    for (int i = 0; i < 3; ++i) {
        designer.Press(SDLK_BACKSPACE);
    }
    Push(Typed("0.8"));
    designer.Press(SDLK_RETURN);
    EXPECT_EQ(editor.Live(door)->GetComponent<Door>()->openTime, 0.8f) << window.Status();
    EXPECT_TRUE(editor.Problems().empty()) << editor.Problems().front().text;
    designer.Press(SDLK_s, KMOD_CTRL);
    ASSERT_TRUE(fs::exists(options.level)) << window.Status();
    EXPECT_FALSE(editor.Unsaved());

    // Play it: a trail round the pond's west end, then a click on the detonator.
    designer.Press(SDLK_TAB);
    ASSERT_TRUE(window.Playing());
    designer.Frames(5);
    designer.Drag({{-0.3f, -3.1f}, {-1, -1}, {-1, 2}, {-0.3f, 3.1f}});
    designer.Frames(10);
    designer.Click(window.WindowPoint(0, -3.5f));
    for (int i = 0; i < 20 * 60 && !editor.LastAttempt(); ++i) {
        designer.Frames(1);
    }
    ASSERT_TRUE(editor.LastAttempt().has_value());
    ASSERT_EQ(editor.LastAttempt()->report.outcome, AttemptOutcome::Win);
    designer.Press(SDLK_w);
    EXPECT_EQ(window.Status().rfind("kept pointer_level_win.path.json", 0), 0u) << window.Status();
    // Once the win's sequence is over, light it with nothing drawn: a loss, kept with L.
    for (int i = 0; i < 10 * 60 && editor.PlayTest()->Attempt() < 2; ++i) {
        designer.Frames(1);
    }
    designer.Frames(5);
    designer.Click(window.WindowPoint(0, -3.5f));
    for (int i = 0; i < 20 * 60 && editor.LastAttempt()->report.outcome == AttemptOutcome::Win; ++i) {
        designer.Frames(1);
    }
    ASSERT_EQ(editor.LastAttempt()->report.outcome, AttemptOutcome::Lose);
    designer.Press(SDLK_l);
    EXPECT_NE(window.Status().find("powder check: passed"), std::string::npos) << window.Status();
    designer.Press(SDLK_TAB);
    EXPECT_FALSE(window.Playing());
    designer.Press(SDLK_c);
    EXPECT_EQ(window.Status(), "powder check: passed");
    for (const char* file : {"pointer_level_win.path.json", "pointer_level_win.json", "pointer_level_win.hashes",
                             "pointer_level_lose.path.json", "pointer_level_lose.json"}) {
        EXPECT_TRUE(fs::exists(options.recordings / file)) << file;
    }

    // What the window shows can be kept as a picture.
    const fs::path picture = folder / "editor.png";
    const std::pair<int, int> bare = window.WindowPoint(-2.5f, 3);
    window.Screenshot(picture);
    designer.Frames(1);
    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(picture.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << window.Status();
    EXPECT_GE(w, 1024);
    EXPECT_GE(h, 640);
    // The left panel is dark, the field between the panels the ground's sand.
    const unsigned char* panel = pixels + (static_cast<std::size_t>(h) * 3 / 4 * w + 10) * 3;
    EXPECT_LT(panel[0] + panel[1] + panel[2], 150);
    const unsigned char* ground =
        pixels + (static_cast<std::size_t>(bare.second) * w + static_cast<std::size_t>(bare.first)) * 3;
    EXPECT_GT(ground[0], ground[2] + 30) << "warm ground";
    stbi_image_free(pixels);
}

TEST(EditorWindow, AClickOnTheFieldWithNothingArmedSelectsWhatIsThereAndEscapeLetsGo) {
    POWDER_NEED_DISPLAY();
    const testing::TempFolder folder;
    const fs::path level = folder / "rope_river.json";
    fs::copy_file(fs::path(POWDER_ASSETS_DIR) / "levels" / "rope_river.json", level);
    EditOptions options;
    options.level = level;
    EditorWindow window(options);
    ASSERT_TRUE(window.Ok()) << window.Error();
    Designer designer(window);
    designer.ClickGround(-2.5f, -1.7f);
    ASSERT_TRUE(window.Editor().Selection().has_value());
    EXPECT_EQ(window.Editor().NameOf(*window.Editor().Selection()), "Stick Near");
    EXPECT_TRUE(window.RowPoint("Stick").has_value()) << "the inspector shows the stick's components";
    designer.Press(SDLK_ESCAPE);
    EXPECT_FALSE(window.Editor().Selection().has_value());
    // Nothing was changed: the file is as it was, and saving it writes the same bytes.
    EXPECT_FALSE(window.Editor().Unsaved());
    const std::string before = testing::TempFolder::Read(level);
    designer.Press(SDLK_s, KMOD_CTRL);
    EXPECT_EQ(testing::TempFolder::Read(level), before) << window.Status();
}

} // namespace
} // namespace powder
