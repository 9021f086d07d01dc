#include "game/RandomPlayer.h"

#include "game/LevelController.h"
#include "game/PlayerController.h"
#include "mechanisms/Detonator.h"
#include "mechanisms/Rocket.h"
#include "mechanisms/Trigger.h"
#include "powder/PowderController.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace powder {

namespace {

using Action = InputRecorder::ActionType;

/// Writes pointer steps into a recording, one entry per fixed step, as a finger would give them.
class Script {
public:
    Script(std::vector<InputRecorder::Line>& lines, float stepLength) : lines(lines), stepLength(stepLength) {}

    void Wait(float seconds) {
        const int steps = static_cast<int>(std::lround(seconds / stepLength));
        for (int i = 0; i < steps; ++i) {
            lines.push_back({last, Action::Nothing});
        }
    }
    /// Down at the first point, along every segment at `speed` units per second, up at the last.
    void Draw(const std::vector<Vector3>& points, float speed) {
        lines.push_back({points.front(), Action::MouseDown});
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Vector3 from = points[i - 1];
            const Vector3 to = points[i];
            const float length = (to - from).magnitude();
            const int moves = std::max(1, static_cast<int>(std::lround(length / (speed * stepLength))));
            for (int m = 1; m <= moves; ++m) {
                lines.push_back(
                    {Vector3::Lerp(from, to, static_cast<float>(m) / static_cast<float>(moves)), Action::MouseHold});
            }
        }
        lines.push_back({points.back(), Action::MouseUp});
        last = points.back();
    }
    void Hold(const Vector3& at, float seconds) {
        lines.push_back({at, Action::MouseDown});
        const int steps = static_cast<int>(std::lround(seconds / stepLength));
        for (int i = 0; i < steps; ++i) {
            lines.push_back({at, Action::MouseHold});
        }
        lines.push_back({at, Action::MouseUp});
        last = at;
    }
    void Tap(const Vector3& at) {
        lines.push_back({at, Action::MouseDown});
        lines.push_back({at, Action::MouseUp});
        last = at;
    }
    float Seconds() const { return static_cast<float>(lines.size()) * stepLength; }

private:
    std::vector<InputRecorder::Line>& lines;
    float stepLength;
    Vector3 last;
};

} // namespace

void RandomPlayer::Attach(PlayerController& player) {
    recording = std::make_unique<InputRecorder>();
    player.recorderData = recording.get();
    player.recorderMode = PlayerController::RecordMode::Read;
}

void RandomPlayer::AttemptBegun(GameController& game, float fixedStep) {
    LevelController* level = game.currentLevelController.Get();
    const PowderController* field = game.powderController.Get();
    if (level != nullptr && field != nullptr && recording) {
        Plan(*recording, *level, *field, fixedStep);
    }
}

void RandomPlayer::OutcomeReached(PlayerController& player) {
    if (!recording) {
        return;
    }
    // A tap skips the end-of-level sequence, as a player's does. The step under way is already read, so the tap
    // goes on the two after it.
    std::vector<InputRecorder::Line>& lines = recording->recordedQueue;
    const std::size_t next = static_cast<std::size_t>(std::max(player.fixedUpdateCount, 0)) + 1;
    if (lines.size() < next + 2) {
        lines.resize(next + 2, {Vector3(), Action::Nothing});
    }
    lines[next - 1].action = Action::Nothing;
    lines[next] = {Vector3(), Action::MouseDown};
    lines[next + 1] = {Vector3(), Action::MouseUp};
}

bool RandomPlayer::GivesUp(double attemptSeconds, GameController::GameState state) const {
    // Never lit once the input is over, or burning on and on.
    return attemptSeconds > planSeconds + (state == GameController::GameState::Prepare ? 1.0 : 20.0);
}

void RandomPlayer::Plan(InputRecorder& recorder, LevelController& level, const PowderController& field,
                        float stepLength) {
    recorder.StartRecord();
    const Vector2 low = field.FieldMin();
    const Vector2 size = field.PowderChunksSize();
    xMin = low.x;
    zMin = low.y;
    xMax = xMin + size.x;
    zMax = zMin + size.y;
    targets.clear();
    Vector3 detonator((xMin + xMax) / 2, 0, (zMin + zMax) / 2);
    if (const Detonator* d = level.GetDetonator()) {
        detonator = Flat(d->GetTransform().Position());
    }
    const SceneObject& root = level.GetSceneObject();
    for (const Rocket* rocket : root.GetComponentsInChildren<Rocket>()) {
        targets.push_back(Flat(rocket->GetTransform().Position()));
    }
    for (const Trigger* trigger : root.GetComponentsInChildren<Trigger>()) {
        targets.push_back(Flat(trigger->GetTransform().Position()));
    }
    targets.push_back(detonator);

    Script script(recorder.recordedQueue, stepLength);
    script.Wait(Uniform(0, 0.3f));
    const int strokes = 1 + Below(3);
    for (int s = 0; s < strokes; ++s) {
        std::vector<Vector3> points;
        points.push_back(Chance(0.5f) ? Near(detonator, 0.3f) : Somewhere());
        const int more = 1 + Below(3);
        for (int p = 0; p < more; ++p) {
            points.push_back(Somewhere());
        }
        script.Draw(points, Uniform(3, 10));
        script.Wait(Chance(0.5f) ? 0 : Uniform(0, 0.3f));
    }
    if (Chance(0.3f)) {
        script.Tap(Somewhere());
    }
    if (Chance(0.2f)) {
        script.Hold(Near(targets[static_cast<std::size_t>(Below(static_cast<int>(targets.size())))], 0.4f),
                    Uniform(0.1f, 0.6f));
    }
    script.Tap(Chance(0.85f) ? Near(detonator, 0.3f) : Somewhere());
    planSeconds = script.Seconds();
}

Vector3 RandomPlayer::Somewhere() {
    if (Chance(0.4f)) {
        return Near(targets[static_cast<std::size_t>(Below(static_cast<int>(targets.size())))], 0.5f);
    }
    const float margin = Chance(0.05f) ? 1.0f : -0.1f;
    return Vector3(Uniform(xMin - margin, xMax + margin), 0, Uniform(zMin - margin, zMax + margin));
}

} // namespace powder
