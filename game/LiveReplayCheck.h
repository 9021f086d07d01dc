#pragma once

#include "engine/input/PointerInput.h"
#include "engine/math/Vector2.h"
#include "game/GameSession.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace powder {

class ScriptedInputSource;

/// Checks that a replay is live play again: plays one attempt at a level live, with a scripted pointer and
/// frames of the caller's lengths, recorded as the window records it; then replays that recording in a session
/// of its own and compares, step by step, the pointer events the player raised (press and click, with their
/// points) and the state hash after the game's work of every fixed step.
class LiveReplayCheck {
public:
    /// A pointer event at a point of the ground (world x, z), turned into the screen pixel over it.
    struct GroundEvent {
        PointerEvent::Kind kind = PointerEvent::Kind::Move;
        Vector2 point;
    };

    /// Prepares a live session on `level` (a level template file) in the bundled game scene.
    explicit LiveReplayCheck(std::filesystem::path level);
    ~LiveReplayCheck();
    LiveReplayCheck(const LiveReplayCheck&) = delete;
    LiveReplayCheck& operator=(const LiveReplayCheck&) = delete;

    /// Loads the scene and the level (component types must be registered): empty, or what failed.
    std::string Load();
    /// The live session; its first frame builds the level.
    GameSession& Live() { return *live; }
    /// Whether the first attempt is still under way: live frames after it are not run.
    bool Playing() const { return playing; }
    /// Hands `events` to the pointer and runs one live frame of `length` seconds, while the first attempt lasts.
    void RunFrame(float length, const std::vector<GroundEvent>& events);
    /// Replays what the first attempt played and compares: empty when the replay raised the same events in the
    /// same steps and had the same state hash after every step, else where they first differ.
    std::string Compare();

    /// Fixed steps the live attempt ran.
    std::uint64_t LiveSteps() const;

    /// What one step showed: the hash after the game's work of the step, and the events raised in it.
    struct Step {
        std::uint64_t hash = 0;
        std::vector<std::string> events;
    };

private:
    class Probe;
    /// A session on `level` alone whose probe watches every step: empty, or what failed.
    static std::string Open(const std::filesystem::path& level, std::unique_ptr<PlayerInput> input,
                            std::unique_ptr<GameSession>& session, Probe*& probe);

    std::filesystem::path level;
    std::unique_ptr<GameSession> live;
    ScriptedInputSource* pointer = nullptr;
    Probe* probe = nullptr;
    bool playing = true;
    /// The live steps of the frames that belong to the first attempt.
    std::vector<Step> liveSteps;
    std::size_t attemptSteps = 0;
    AttemptReport attempt;
    bool reported = false;
};

} // namespace powder
