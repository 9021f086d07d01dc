#pragma once

#include "app/SdlPointer.h"
#include "engine/core/Ref.h"
#include "engine/render/CameraFit.h"
#include "engine/render/FontText.h"
#include "engine/runtime/Engine.h"
#include "flow/GameFlow.h"
#include "game/GameSession.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace powder {

class AudioDevice;
class GameController;
class SceneRenderer;
class SettingsStore;

/// How `powder play` opens its window and what it plays.
struct PlayOptions {
    /// The scene played, under the assets folder.
    std::string scene = "scenes/game.json";
    /// Level files played in this order, cycling, on a fresh store (as `powder run` plays them); empty for the
    /// player's saved progress through the bundled queue. F5 reads them again.
    std::vector<std::filesystem::path> levels;
    /// Level-author mode: previous and next level keys and buttons, field bounds, reaches and colliders in the
    /// overlay.
    bool debug = false;
    /// Where each attempt's input goes, in the recording format, as `powder run --record` writes it:
    /// `<stem>-<level>-<attempt>.json` beside it, never over an existing file.
    std::optional<std::filesystem::path> record;
    /// A recording played back as the player's input in every attempt, frame by frame as it was recorded.
    std::optional<std::filesystem::path> replay;
    /// The settings store played on; none for the player's own (or, with level files, a throwaway one).
    std::optional<std::filesystem::path> settings;
    /// Where the analytics log goes (`AnalyticsLog::PlayerLog` unless told otherwise); none for nowhere.
    std::optional<std::filesystem::path> analyticsLog;
    /// The window's size in screen units: portrait by default.
    int width = 540;
    int height = 960;
    /// Opens on the title screen; never with level files or a replay, which go straight into play.
    bool title = true;
};

/// An SDL2 window playing a scene with mouse or touch, drawn by the scene renderer, with the game's screens,
/// cards, pause menu and sound around it (`GameFlow`, which the web page hosts the same way).
///
/// Keys: Space opens and closes the pause menu, N runs one fixed step while paused, 1, 2 and 4 set the speed, R
/// restarts the level, F5 reads the level files and the scene again, F12 saves a screenshot, F3 shows the
/// overlay; in debug mode Page Up and Page Down (or the debug buttons) go to the previous and next level.
/// Losing focus, minimising or hiding raises the application pause callback (and giving focus back, restoring
/// or showing its end) and opens the pause menu; closing the window saves the settings store and ends the play.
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

    /// The running session's engine (a new one after F5).
    Engine& GetEngine() { return session->GetEngine(); }
    /// The screens around the game (a new one after F5).
    GameFlow& Flow() { return *flow; }
    /// The screens, or null while no session runs (a front end that asks between sessions).
    GameFlow* FlowIfAny() const { return flow.get(); }
    /// Whether the game stands still: the pause menu, a card, the title or the level select.
    bool Paused() const { return flow && !flow->GameRuns(); }
    /// What plays the sound: why there is none when it is not open.
    const AudioDevice* Audio() const { return audio.get(); }
    /// The running session (a new one after F5); null when the last one failed to load.
    GameSession* Session() const { return session.get(); }
    /// The game being played; null for a scene without one.
    GameController* Game() const { return session ? session->Game() : nullptr; }
    /// The recordings `record` wrote so far.
    const std::vector<std::filesystem::path>& Recordings() const { return recordings; }
    /// The overlay's lines as last shown (F3); none while it is off.
    const std::vector<std::string>& OverlayLines() const;
    /// The keys, as printed when the window opens.
    static const char* KeysHelp();
    /// The window's size in screen units and its drawable's in pixels (larger on HiDPI screens).
    void Sizes(int& windowWidth, int& windowHeight, int& drawableWidth, int& drawableHeight) const;
    SdlPointer& Pointer() { return *pointer; }
    /// Where the last screenshot went; empty before the first.
    const std::filesystem::path& LastScreenshot() const { return lastScreenshot; }
    int speed = 1;
    bool overlay = false;

    /// The folder screenshots go to: the user's pictures folder when it exists, else the current one.
    static std::filesystem::path PicturesFolder();
    /// Raises the application pause callback (`true`) or its end, once for each change: the window does on
    /// losing focus, minimising or hiding; a page whose visibility changes while no frames run does at once.
    void SetPaused(bool applicationPaused);
    /// Whether the running session's frames are drawn: a replay run only for its state hashes needs no picture.
    void DrawFrames(bool draw);

private:
    /// Makes a new session and loads the game into it; the previous session, if any, ends first.
    bool StartSession();
    void EndSession();
    void Reload();
    void RunFrames(float dt);
    void WriteRecording(const AttemptReport& report);
    void HandleKey(int key);
    void Draw();
    void Screenshot();
    void UpdateOverlay(double frameSeconds, double renderSeconds);

    PlayOptions options;
    std::string error;
    void* window = nullptr;
    void* context = nullptr;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<GameFlow> flow;
    std::unique_ptr<AudioDevice> audio;
    /// The store of a session on level files: one for the window's life, so F5 keeps the queue's place.
    std::shared_ptr<SettingsStore> throwawayStore;
    std::vector<std::filesystem::path> recordings;
    /// Attempts of the sessions before this one (F5 starts a new one), so recordings keep their numbers apart.
    int attemptsBefore = 0;
    int sessionsStarted = 0;
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<FontText> text;
    SdlPointer* pointer = nullptr;
    CameraFit fit;
    std::filesystem::path lastScreenshot;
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
