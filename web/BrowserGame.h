#pragma once

#include "app/GameWindow.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace powder {

class StepHashProbe;

/// What the page plays, from its address (the page's script turns `?level=...&replay=...` into arguments).
struct BrowserOptions {
    /// The scene, under the assets folder.
    std::string scene = "scenes/game.json";
    /// Level files played in this order, cycling, on a fresh store; none for the player's saved progress.
    std::vector<std::filesystem::path> levels;
    /// A recording replayed as the player's input in every attempt.
    std::filesystem::path replay;
    /// Take the state hash every this many fixed steps and hand each to the page; 0 for none.
    std::uint64_t hashEvery = 0;
    /// Frames run for each one shown (a replay's recorded frames).
    int speed = 1;
    /// Whether frames are drawn: a replay checked for its hashes alone needs no picture, and the browser's
    /// software WebGL would take most of the time.
    bool draw = true;
};

/// Reads the page's arguments: "--scene FILE", "--level FILE" (again for each level), "--replay FILE",
/// "--hash-every N", "--speed N" (1 to 1000), "--draw 0|1". Empty, or what was wrong.
std::string ParseBrowserArguments(const std::vector<std::string>& arguments, BrowserOptions& options);

/// The game in a browser page: the desktop's window (`GameWindow`, on SDL2's canvas) paced by the page's
/// animation frames, with what the page adds around it: the saved progress written through to the browser's
/// storage whenever the store's file changes, the application pause raised as the page is hidden, and the state
/// hashes of a replay handed to the page as they are taken, as the lines `powder check` compares ("hash at fixed
/// step N: ...", then "outcome Win: ...").
class BrowserGame {
public:
    explicit BrowserGame(BrowserOptions options);
    ~BrowserGame();
    BrowserGame(const BrowserGame&) = delete;
    BrowserGame& operator=(const BrowserGame&) = delete;

    /// Whether the game loaded; otherwise `Error` names the file, the place and what was expected.
    bool Ok() const { return window.Ok(); }
    const std::string& Error() const { return window.Error(); }

    /// Whether frames are drawn (`BrowserOptions::draw`): paced by the page's animation frames, or as fast as
    /// they run.
    bool Draws() const { return options.draw; }
    /// One animation frame of the page, `dt` seconds after the last.
    void Frame(float dt);
    /// The page became hidden (false) or visible again: the application pause, and the store saved when hidden.
    void SetVisible(bool visible);

    /// The game's state for the page, as JSON: level, state, attempt, level number of the queue, grains on the
    /// field, the last attempt's outcome, and the frame's timings.
    std::string Status() const;
    /// Where the world point `world` is on the page, in CSS pixels from its top left.
    Vector2 WorldToPage(Vector3 world) const;
    /// The detonator of the level being played, in the world; none before the level is built.
    bool DetonatorPosition(Vector3& position) const;
    /// Where the middle of the screens' button `name` ("Play", "Next") is on the page, in CSS pixels from its
    /// top left; none when it is not shown.
    std::optional<Vector2> ButtonOnPage(const std::string& name) const;

private:
    void Attach();
    void Persist();

    BrowserOptions options;
    GameWindow window;
    GameSession* attached = nullptr;
    StepHashProbe* probe = nullptr;
    std::filesystem::path storeFile;
    std::filesystem::file_time_type storeWritten{};
    std::filesystem::path analyticsFile;
    std::filesystem::file_time_type analyticsWritten{};
    std::string lastOutcome;
    std::uint64_t frames = 0;
    /// The work of the last frame and an average over the recent ones, in milliseconds.
    double frameMs = 0;
    double averageFrameMs = 0;
};

} // namespace powder
