#pragma once

#include "engine/core/DataError.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/InputRecorder.h"
#include "game/PlayerInput.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace powder {

class Engine;
class EngineSystem;
class LevelQueueSettings;
class SettingsStore;

/// What a game session plays, and on which settings store.
struct GameSessionDef {
    /// The scene, under the assets folder.
    std::string scene = "scenes/game.json";
    /// Level template files played in this order as a cycling queue; empty for the scene's own queue.
    std::vector<std::filesystem::path> levels;
    /// The settings store played on, loaded from the file when it exists; none for a throwaway one kept in memory
    /// alone, so that nothing played touches the player's saved progress and nothing is left behind on disk.
    std::optional<std::filesystem::path> settings;
    /// Plays on the player's own store (`SettingsStore::DefaultPath()`) instead, as the window does by default.
    bool playersStore = false;
    /// Plays on this store, taken as it is (not loaded), instead of either: the window's throwaway store on
    /// level files, which outlives one session so that reading the levels again keeps the queue's place.
    std::shared_ptr<SettingsStore> store;
    /// Where the analytics of the session's game write their log (`AnalyticsLog`); none for nowhere.
    std::optional<std::filesystem::path> analyticsLog;
    /// Level-author mode of the game: previous and next level buttons, no analytics of wins and losses.
    bool debug = false;
    /// Every attempt moves the queue on: a loss, or an attempt given up, goes on to the next level as a win
    /// does, so that a long session visits every level.
    bool everyAttemptMovesOn = false;
    /// Counts each attempt's grains laid and burned (`AttemptReport`). That looks at every grain after every frame
    /// (it makes a soak 40% slower), so only front ends that show the figures ask for it.
    bool countGrains = false;
};

/// How an attempt ended.
enum class AttemptOutcome {
    Win,
    Lose,
    /// The game began the next attempt before this one had an outcome: its restart, or a debug level button.
    Restart,
    /// The player input gave it up (`PlayerInput::GivesUp`); the session restarted the level.
    GivenUp,
    /// The session ended before the attempt had an outcome.
    Unfinished,
};

/// "Win", "Lose", "Restart", "GivenUp" or "Unfinished".
const char* AttemptOutcomeName(AttemptOutcome outcome);

/// One attempt, reported once it is over: its outcome and the state then, and what it played.
struct AttemptReport {
    /// From 1; 0 when the game never began an attempt.
    int attempt = 0;
    /// The level's name (its root's), empty before its level was built.
    std::string level;
    /// The file the level came from, as `AssetDatabase::NameOf` names it; empty when not known.
    std::string levelFile;
    AttemptOutcome outcome = AttemptOutcome::Unfinished;
    // At the outcome: its game time (the fixed time when it came in a fixed step), the engine's frame, and the
    // grains laid and burned so far (every grain seen alive at the end of a frame of the attempt, or then; 0
    // unless `GameSessionDef::countGrains`).
    double gameTime = 0;
    std::uint64_t frame = 0;
    std::uint64_t grainsLaid = 0;
    std::uint64_t grainsBurned = 0;
    /// The state hash (`StateHash`) at the end of the frame of the outcome: for an outcome cut short (restart,
    /// given up, unfinished), at the moment it was cut.
    std::uint64_t hash = 0;
    /// Fixed steps the session had run when `hash` was taken.
    std::uint64_t fixedSteps = 0;
    /// What the attempt played, as a recording: one line per input step (the live pointer's, or the replayed
    /// or generated ones it read) and the length of every frame that belongs to it (see `GameSession`).
    std::vector<InputRecorder::Line> steps;
    std::vector<float> frameLengths;
    /// When the frames saw the edges of those steps (`InputRecorder::edges`).
    std::vector<InputRecorder::Edge> edges;

    /// Writes what the attempt played as a recording file, never over an existing one.
    std::optional<DataError> WriteRecording(const std::filesystem::path& file) const;
};

/// One game: the engine it runs in, its settings store, the level queue, the game scene with its
/// `GameController` and `PlayerController`, and the player's input. A front end (the window, the headless
/// commands) gives the input source, paces the frames (`RunFrame`) and shows what it likes of `AttemptEnded`.
/// Each session holds its own engine and reaches it through itself, never as "the engine made last".
///
/// Attempts: an attempt begins each time the game enters `Init` and is numbered from 1; it reaches its outcome
/// when the game enters `Win` or `Lose`, and is over when the next one begins or the session ends (`End`).
/// Frames belong to attempts thus: the first attempt begins in the first frame's start step, so that frame is
/// its own; a later attempt begins inside a frame of the one before (or between frames), and its own frames
/// start with the next. A scene without a `GameController` and a `PlayerController` plays as it is, with no
/// attempts.
class GameSession {
public:
    /// Makes the session's engine on its settings store; nothing is loaded yet. `input` is never null.
    GameSession(GameSessionDef def, std::unique_ptr<PlayerInput> input);
    /// Reports nothing more: an attempt under way goes unreported unless `End` was called.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Loads the input's files, the levels and the scene (component types must be registered), then wires the
    /// game to the queue and the input. Empty on success, else what failed, naming the file, the place and what
    /// was expected. Call once, before the first frame.
    std::string Load();
    /// Checks that the level files load (each in an engine of its own, made and gone here): empty, or the
    /// first problem. For reloading files an author is editing without losing the running game to a typo.
    static std::string CheckLevels(const std::vector<std::filesystem::path>& levels);

    Engine& GetEngine() { return *engine; }
    const Engine& GetEngine() const { return *engine; }
    /// Null for a scene without a game (and then `Player` is null too).
    GameController* Game() const { return game.Get(); }
    PlayerController* Player() const { return player.Get(); }

    /// The length of the next frame: the input's (a replay's recorded one), or `live`.
    float NextFrameLength(float live) const;
    /// Runs one engine frame of `length` seconds, counts it for its attempt, and reports the attempts that ended
    /// in it.
    void RunFrame(float length);
    /// Gives up the attempt under way, if it has no outcome yet: it is reported as `GivenUp` and the game's
    /// restart begins the next one.
    void GiveUp();
    /// Ends the session: the attempt under way (or, when the game never began one, attempt 0) is reported; later
    /// calls do nothing. Frames may still be run, unreported.
    void End();

    /// Raised once for every attempt that is over, after the frame (or the call) that ended it.
    Event<const AttemptReport&> AttemptEnded;

    /// Attempts begun so far; the number of the one under way.
    int Attempt() const { return current.report.attempt; }
    /// Attempts that reached an outcome (won, lost or given up) so far.
    int Decided() const { return decided; }
    /// Whether the attempt under way has reached its outcome (and waits for the next to begin).
    bool AttemptDecided() const { return current.decided; }
    /// The level of the attempt under way, empty before it is built.
    const std::string& Level() const { return current.report.level; }
    /// Game time at which the attempt under way began.
    double AttemptStart() const { return current.startTime; }
    /// Game time at the end of the frame in which the attempt under way reached its outcome.
    double DecidedAt() const { return current.decidedAt; }

private:
    struct Running {
        AttemptReport report;
        double startTime = 0;
        double decidedAt = 0;
        bool decided = false;
        /// Its outcome came in the frame under way, whose end takes the hash.
        bool hashPending = false;
        /// Grains seen so far: ids only grow, so a grain not yet seen is one above the largest id seen.
        std::uint64_t laid = 0;
        std::uint64_t largestLaid = 0;
        std::unordered_set<std::uint64_t> burned;
    };

    void OnStateEntered(GameController::GameState state);
    void CountGrains();
    /// The attempt under way reaches `outcome` now.
    void Decide(AttemptOutcome outcome);
    void TakeHash();
    /// The attempt under way is over: copies what it played and queues its report.
    void Close(AttemptOutcome undecided);
    void RaiseEnded();

    GameSessionDef def;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<EngineSystem> stepCounter;
    std::uint64_t fixedSteps = 0;
    std::unique_ptr<PlayerInput> input;
    std::unique_ptr<LevelQueueSettings> queue;
    Ref<GameController> game;
    Ref<PlayerController> player;
    Running current;
    int decided = 0;
    bool inFrame = false;
    bool ended = false;
    std::vector<AttemptReport> endedReports;
};

} // namespace powder
