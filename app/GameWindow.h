#pragma once

#include "app/FontText.h"
#include "app/SdlPointer.h"
#include "engine/core/Ref.h"
#include "engine/render/CameraFit.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace powder {

class CanvasRenderer;
class SceneRenderer;

/// How `powder play` opens its window.
struct PlayOptions {
    /// The scene played, under the assets folder.
    std::string scene = "scenes/game.json";
    /// Level-author mode: previous and next level keys and buttons, field bounds, reaches and colliders in the
    /// overlay.
    bool debug = false;
    /// The window's size in screen units: portrait by default.
    int width = 540;
    int height = 960;
};

/// An SDL2 window playing a scene with mouse or touch, drawn by the scene renderer.
///
/// Keys: Space pauses and resumes, N runs one fixed step while paused, 1, 2 and 4 set the speed, R restarts,
/// F12 saves a screenshot, F3 shows the overlay. Losing focus or minimising raises the application pause
/// callback (and giving focus back its end); closing the window ends the play.
class GameWindow {
public:
    explicit GameWindow(PlayOptions options);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// Whether the window and its context opened and the scene loaded; otherwise `Error` says why.
    bool Ok() const { return error.empty(); }
    const std::string& Error() const { return error; }

    /// Handles the waiting events and, unless paused, runs one frame of `dt` seconds times the speed; draws and
    /// shows the frame. False once the window has been closed.
    bool Frame(float dt);
    /// Frames paced at the engine's target frame rate (60 when it sets none) until the window closes; the exit
    /// status.
    int Run();

    Engine& GetEngine() { return *engine; }
    /// The window's size in screen units and its drawable's in pixels (larger on HiDPI screens).
    void Sizes(int& windowWidth, int& windowHeight, int& drawableWidth, int& drawableHeight) const;
    SdlPointer& Pointer() { return *pointer; }
    /// Where the last screenshot went; empty before the first.
    const std::filesystem::path& LastScreenshot() const { return lastScreenshot; }
    /// Runs on restart (R) instead of reloading the scene: the game's own restart, once it is there.
    std::function<void()> onRestart;

    bool paused = false;
    int speed = 1;
    bool overlay = false;

    /// The folder screenshots go to: the user's pictures folder when it exists, else the current one.
    static std::filesystem::path PicturesFolder();

private:
    bool LoadScene();
    void HandleKey(int key);
    void Draw();
    void Screenshot();
    void SetPaused(bool applicationPaused);
    void PressButtons(const PointerEvent& event);
    void UpdateOverlay(double frameSeconds, double renderSeconds);

    PlayOptions options;
    std::string error;
    void* window = nullptr;
    void* context = nullptr;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<CanvasRenderer> canvases;
    std::unique_ptr<FontText> text;
    SdlPointer* pointer = nullptr;
    CameraFit fit;
    std::filesystem::path lastScreenshot;
    Ref<Button> pressedButton;
    bool applicationPaused = false;
    bool quit = false;
    bool stepOnce = false;
    bool stepScreenshot = false;
    std::unique_ptr<EngineSystem> meter;
    std::unique_ptr<EngineSystem> authorLines;
    double averageFrame = 1.0 / 60.0;
    double physicsSeconds = 0;
    int screenshots = 0;
};

} // namespace powder
