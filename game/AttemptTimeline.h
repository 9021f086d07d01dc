#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/GameController.h"
#include "game/GameSession.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace powder {

class LevelController;

/// What happened in each attempt of a game session, in order, for an author who asks why it ended as it did:
/// the strokes and clicks, the ignition, every change of a mechanism's status (`Component::Status`: a trigger
/// fired, a door opened, a key collected, a plate pressed and released, a rocket launched) with its time and
/// place, the first and the last burn report, and the outcome with its reason. Times are seconds of game time
/// from the attempt's beginning. Watches the session from its making to its end; it must not outlive it.
class AttemptTimeline {
public:
    struct Entry {
        double time = 0;
        std::string text;
    };

    explicit AttemptTimeline(GameSession& session);
    ~AttemptTimeline();
    AttemptTimeline(const AttemptTimeline&) = delete;
    AttemptTimeline& operator=(const AttemptTimeline&) = delete;

    /// The entries of `report`'s attempt in order of time, with how it ended last; they are handed over once.
    std::vector<Entry> Finish(const AttemptReport& report);
    /// The entries of the attempt under way so far, in order of time.
    std::vector<Entry> Current() const;

    /// "   1.23 s  text".
    static std::string Line(const Entry& entry);
    /// A ground point as the entries show it: "(1.25, -3)".
    static std::string Point(const Vector3& point);

private:
    class Watcher;
    struct Stroke {
        double start = 0;
        double last = 0;
        Vector3 from;
        Vector3 to;
        float length = 0;
        int presses = 0;
        bool clicked = false;
    };
    struct Burn {
        double time = 0;
        Vector3 position;
        float range = 0;
    };
    struct Attempt {
        /// Game time at which it began.
        double start = 0;
        std::vector<Entry> entries;
        std::unordered_map<std::uint64_t, std::string> statuses;
        Ref<LevelController> level;
        std::optional<Burn> lastBurn;
        int burnReports = 0;
        bool stroking = false;
        Stroke stroke;
    };

    void OnState(GameController::GameState state);
    void OnPressed(Vector3 position);
    void OnClick(Vector3 position);
    void OnBurn(Vector3 position, float range);
    /// Looks for changes since the last look: the stroke under way (`inputStep`: an input step has just run) and
    /// every status of the level.
    void Poll(bool inputStep);
    void EndStroke();
    void Note(double time, std::string text);
    double Now() const;
    Attempt* Running();
    std::string NameOf(const Component& component) const;
    std::string Outcome(GameController::GameState state);

    GameSession& session;
    std::unique_ptr<Watcher> watcher;
    Connection stateConnection;
    Connection pressConnection;
    Connection clickConnection;
    Connection burnConnection;
    std::map<int, Attempt> attempts;
    bool pressedThisStep = false;
};

} // namespace powder
