#pragma once

#include "game/InputRecorder.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace powder {

class Engine;
class GameController;
class LevelQueueSettings;
class PlayerController;

/// What the window and `powder render` play: the game scene on given level files or the bundled queue, with a
/// recording replayed as the player's input or the live pointer recorded.
struct GameSessionOptions {
    /// The scene, under the assets folder.
    std::string scene = "scenes/game.json";
    /// Level template files played in this order as a cycling queue, as `powder run` plays them; empty for the
    /// scene's own queue.
    std::vector<std::filesystem::path> levels;
    /// A recording replayed in every attempt instead of the live pointer.
    std::optional<std::filesystem::path> replay;
    /// Level-author mode of the game: previous and next level buttons, no analytics of wins and losses.
    bool debug = false;
};

/// Loads each level file into `engine`'s templates and makes `queue` one that cycles through them in order, as
/// `powder run`, the window and the soak play given levels; empty, or what failed ("cannot load the level: ...").
std::string LoadLevelQueue(Engine& engine, const std::vector<std::filesystem::path>& files,
                           std::unique_ptr<LevelQueueSettings>& queue);

/// Writes what an attempt played into `played`, as a recording: the first `steps` lines of `source` (the live
/// pointer's or the replayed ones) and the attempt's frame lengths.
void CopyPlayedInput(const InputRecorder& source, int steps, const std::vector<float>& frameLengths,
                     InputRecorder& played);

/// The game loaded into an engine, and what each attempt played.
///
/// An attempt's frames are counted as `powder run` counts them: the first attempt begins in the first frame's
/// start step, so that frame is its own; a later attempt begins inside a frame of the one before, and its own
/// frames start with the next. A scene without a `GameController` plays as it is, with no attempts.
class GameSession {
public:
    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Loads the options' levels, recording and scene into `engine` (whose settings store the caller chose).
    /// Empty on success, else what failed, naming the file, the place and what was expected.
    std::string Load(Engine& engine, const GameSessionOptions& options);
    /// Checks that the level files load (each in an engine of its own, made and gone here): empty, or the
    /// first problem. For reloading files an author is editing without losing the running game to a typo.
    static std::string CheckLevels(const std::vector<std::filesystem::path>& levels);

    /// Null for a scene without one.
    GameController* Game() const { return game; }
    PlayerController* Player() const { return player; }
    bool Replaying() const { return replay != nullptr; }

    /// The length of the next frame: the replay's recorded one, or `live` without a replay.
    float NextFrameLength(float live) const;
    /// Runs one engine frame of `length` seconds and counts it for the attempt it belongs to.
    void RunFrame(float length);

    /// Called when an attempt ends (the next one begins, or the session ends) with what it played, as a
    /// recording: the live pointer's steps, or the replayed ones that ran; its level's name; its number from 1.
    std::function<void(InputRecorder& played, const std::string& level, int attempt)> attemptEnded;
    /// Ends the running attempt (reported to `attemptEnded` if it began); later calls do nothing.
    void End();

    int Attempt() const { return attempt; }
    const std::string& Level() const { return level; }

private:
    /// Reports the running attempt to `attemptEnded`.
    void Report();

    Engine* engine = nullptr;
    GameController* game = nullptr;
    PlayerController* player = nullptr;
    std::unique_ptr<LevelQueueSettings> queue;
    std::unique_ptr<InputRecorder> replay;
    InputRecorder live;
    int attempt = 0;
    std::string level;
    std::vector<float> frames;
    bool ended = false;
};

} // namespace powder
