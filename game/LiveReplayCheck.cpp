#include "game/LiveReplayCheck.h"

#include "engine/core/BitCast.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "game/GameController.h"
#include "game/LivePointerInput.h"
#include "game/PlayerController.h"
#include "game/StateHash.h"

#include <cstdio>

namespace powder {

namespace {

std::string Point(const Vector3& p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g) [%08x %08x %08x]", p.x, p.y, p.z, BitCast<std::uint32_t>(p.x),
                  BitCast<std::uint32_t>(p.y), BitCast<std::uint32_t>(p.z));
    return text;
}

/// A recording held in memory, replayed in every attempt with its own frame lengths.
class RecordingInput final : public PlayerInput {
public:
    explicit RecordingInput(const AttemptReport& played) {
        recording.recordedQueue = played.steps;
        recording.frameLengths = played.frameLengths;
        recording.edges = played.edges;
    }
    void Attach(PlayerController& player) override {
        player.recorderData = &recording;
        player.recorderMode = PlayerController::RecordMode::Read;
    }
    float FrameLength(int attemptFrame, float) const override { return recording.FrameLength(attemptFrame); }

private:
    InputRecorder recording;
};

} // namespace

/// Writes down, after the game's work of every fixed step, the state hash and the events the player raised in it.
class LiveReplayCheck::Probe final : public Behaviour {
public:
    void Watch(GameSession& session) {
        watched = &session;
        PlayerController& player = *session.Player();
        player.PressedOnPosition.AddForever([this](Vector3 p) { pending.push_back("press " + Point(p)); });
        player.ClickOnPosition.AddForever([this](Vector3 p) { pending.push_back("click " + Point(p)); });
        player.LateReleaseOnPosition.AddForever([this](Vector3 p) { pending.push_back("late release " + Point(p)); });
    }

    void FixedUpdate() override {
        Engine& engine = watched->GetEngine();
        steps.push_back({StateHash(engine.GetScene(), watched->Game(), engine.fixedTime), std::move(pending)});
        pending.clear();
    }

    GameSession* watched = nullptr;
    std::vector<std::string> pending;
    std::vector<Step> steps;
};

LiveReplayCheck::LiveReplayCheck(std::filesystem::path levelFile) : level(std::move(levelFile)) {}

LiveReplayCheck::~LiveReplayCheck() = default;

std::string LiveReplayCheck::Open(const std::filesystem::path& level, std::unique_ptr<PlayerInput> input,
                                  std::unique_ptr<GameSession>& session, Probe*& probe) {
    GameSessionDef def;
    def.levels = {level};
    session = std::make_unique<GameSession>(std::move(def), std::move(input));
    if (std::string problem = session->Load(); !problem.empty()) {
        return problem;
    }
    if (session->Game() == nullptr) {
        return "the game scene has no game";
    }
    Engine& engine = session->GetEngine();
    const Engine::Scope use(engine);
    probe = engine.GetScene().CreateObject("LiveReplayProbe").AddComponent<Probe>();
    probe->Watch(*session);
    return {};
}

std::string LiveReplayCheck::Load() {
    std::string problem = Open(level, std::make_unique<LivePointerInput>(), live, probe);
    if (!problem.empty()) {
        return problem;
    }
    pointer = &live->GetEngine().Input().SetSource(std::make_unique<ScriptedInputSource>());
    live->AttemptEnded.AddForever([this](const AttemptReport& report) {
        // Attempt 0 when no frame ran: nothing was played.
        if (report.attempt <= 1) {
            attempt = report;
            reported = true;
        }
    });
    return {};
}

void LiveReplayCheck::RunFrame(float length, const std::vector<GroundEvent>& events) {
    if (!playing) {
        return;
    }
    const PlayerController* player = live->Player();
    const Camera* camera = player->mainCamera.Get();
    for (const GroundEvent& e : events) {
        const Engine::Scope use(live->GetEngine());
        const Vector3 screen = camera != nullptr
                                   ? camera->WorldToScreenPoint(Vector3(e.point.x, player->targetY, e.point.y))
                                   : Vector3::zero();
        pointer->Push({e.kind, Vector2(screen.x, screen.y)});
    }
    live->RunFrame(length);
    if (live->Attempt() == 1) {
        attemptSteps = probe->steps.size();
    } else {
        // The frame in which the next attempt began belongs to neither.
        playing = false;
    }
}

std::uint64_t LiveReplayCheck::LiveSteps() const {
    return attemptSteps;
}

std::string LiveReplayCheck::Compare() {
    playing = false;
    live->End();
    if (!reported) {
        return "the live session reported no first attempt";
    }
    if (attempt.attempt == 0) {
        return {};
    }
    std::unique_ptr<GameSession> replay;
    Probe* replayProbe = nullptr;
    if (std::string problem = Open(level, std::make_unique<RecordingInput>(attempt), replay, replayProbe);
        !problem.empty()) {
        return "replay: " + problem;
    }
    for (const float length : attempt.frameLengths) {
        replay->RunFrame(length);
    }
    const std::vector<Step>& played = probe->steps;
    const std::vector<Step>& again = replayProbe->steps;
    if (again.size() < attemptSteps) {
        return "the live attempt ran " + std::to_string(attemptSteps) + " fixed steps, its replay " +
               std::to_string(again.size());
    }
    for (std::size_t i = 0; i < attemptSteps; ++i) {
        const std::string step = "fixed step " + std::to_string(i + 1) + ": ";
        if (played[i].events != again[i].events) {
            std::string text = step + "live play raised";
            for (const std::string& e : played[i].events) {
                text += " [" + e + "]";
            }
            text += ", its replay";
            for (const std::string& e : again[i].events) {
                text += " [" + e + "]";
            }
            return text;
        }
        if (played[i].hash != again[i].hash) {
            return step + "state hash " + StateHashText(played[i].hash) + " live, " + StateHashText(again[i].hash) +
                   " replayed";
        }
    }
    // Both ended the attempt alike (the outcome's frame and hash), or both left it unfinished.
    AttemptReport replayed;
    replay->AttemptEnded.AddForever([&replayed](const AttemptReport& report) {
        if (report.attempt == 1) {
            replayed = report;
        }
    });
    replay->End();
    const bool liveDecided = attempt.outcome == AttemptOutcome::Win || attempt.outcome == AttemptOutcome::Lose;
    if (liveDecided &&
        (replayed.outcome != attempt.outcome || replayed.frame != attempt.frame || replayed.hash != attempt.hash)) {
        return std::string("live play ended in ") + AttemptOutcomeName(attempt.outcome) + " at frame " +
               std::to_string(attempt.frame) + ", its replay in " + AttemptOutcomeName(replayed.outcome) +
               " at frame " + std::to_string(replayed.frame);
    }
    return {};
}

} // namespace powder
