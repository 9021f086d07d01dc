#include "game/AttemptTimeline.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/ProblemSink.h"
#include "game/LevelController.h"
#include "game/PlayerController.h"
#include "mechanisms/Trigger.h"
#include "powder/PowderController.h"

#include <algorithm>
#include <cstdio>

namespace powder {

/// Polls after every fixed step (where input steps and contacts come) and at every frame's end.
class AttemptTimeline::Watcher final : public EngineSystem {
public:
    explicit Watcher(AttemptTimeline& timeline) : timeline(timeline) {}
    void FixedStep(float) override { timeline.Poll(true); }
    void Render() override { timeline.Poll(false); }

private:
    AttemptTimeline& timeline;
};

namespace {

/// To two places at most, as a designer reads a level's figures: "2.5", "10.36".
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string shown = text;
    shown.erase(shown.find_last_not_of('0') + 1);
    if (shown.back() == '.') {
        shown.pop_back();
    }
    return shown == "-0" ? "0" : shown;
}

std::string Seconds(double value) {
    return Number(value) + " s";
}

} // namespace

AttemptTimeline::AttemptTimeline(GameSession& gameSession)
    : session(gameSession), watcher(std::make_unique<Watcher>(*this)) {
    session.GetEngine().AddSystem(*watcher);
    if (GameController* game = session.Game()) {
        stateConnection = game->StateEntered.Add([this](GameController::GameState state) { OnState(state); });
        if (PowderController* field = game->powderController.Get()) {
            burnConnection = field->BlowupedInPosition.Add([this](Vector3 p, float range) { OnBurn(p, range); });
        }
    }
    if (PlayerController* player = session.Player()) {
        pressConnection = player->PressedOnPosition.Add([this](Vector3 p) { OnPressed(p); });
        clickConnection = player->ClickOnPosition.Add([this](Vector3 p) { OnClick(p); });
    }
}

AttemptTimeline::~AttemptTimeline() {
    session.GetEngine().RemoveSystem(*watcher);
}

std::string AttemptTimeline::Point(const Vector3& point) {
    return "(" + Number(point.x) + ", " + Number(point.z) + ")";
}

std::string AttemptTimeline::Line(const Entry& entry) {
    char time[32];
    std::snprintf(time, sizeof time, "%8.2f s  ", entry.time);
    return time + entry.text;
}

double AttemptTimeline::Now() const {
    return session.GetEngine().Now() - session.AttemptStart();
}

AttemptTimeline::Attempt* AttemptTimeline::Running() {
    auto it = attempts.find(session.Attempt());
    return it == attempts.end() ? nullptr : &it->second;
}

void AttemptTimeline::Note(double time, std::string text) {
    if (Attempt* attempt = Running()) {
        attempt->entries.push_back(Entry{time, std::move(text)});
    }
}

std::string AttemptTimeline::NameOf(const Component& component) const {
    auto it = attempts.find(session.Attempt());
    const LevelController* level = it == attempts.end() ? nullptr : it->second.level.Get();
    if (level == nullptr) {
        return component.TypeName() + " on " + component.GetSceneObject().Name();
    }
    return component.TypeName() + " on " + ProblemSink(level->GetSceneObject()).PathOf(component.GetSceneObject());
}

void AttemptTimeline::OnState(GameController::GameState state) {
    using State = GameController::GameState;
    GameController* game = session.Game();
    if (game == nullptr) {
        return;
    }
    switch (state) {
    case State::Init:
        // The session has begun the attempt's count before this runs: its number is the new attempt's.
        attempts[session.Attempt()] = Attempt{};
        attempts[session.Attempt()].start = session.AttemptStart();
        Note(0, "the attempt begins");
        break;
    case State::Prepare: {
        Attempt* attempt = Running();
        if (attempt == nullptr) {
            break;
        }
        attempt->level = game->currentLevelController.Get();
        if (LevelController* level = attempt->level.Get()) {
            Note(Now(), "the level \"" + level->GetSceneObject().Name() + "\" is built; drawing begins");
            // What the mechanisms are at the start is no news; only what changes from here is noted.
            for (Component* component : level->GetSceneObject().GetComponentsInChildren<Component>()) {
                attempt->statuses[component->GetInstanceID()] = component->Status();
            }
        }
        break;
    }
    case State::Blow:
        Note(Now(), "the fire spreads: drawing ends");
        break;
    case State::Win:
    case State::Lose:
        Poll(false);
        Note(Now(), Outcome(state));
        break;
    }
}

std::string AttemptTimeline::Outcome(GameController::GameState state) {
    using State = GameController::GameState;
    Attempt* attempt = Running();
    GameController& game = *session.Game();
    LevelController* level = attempt != nullptr ? attempt->level.Get() : nullptr;
    std::string fired;
    std::string waiting;
    if (level != nullptr) {
        for (const Ref<Trigger>& reference : level->MainTriggers()) {
            if (const Trigger* trigger = reference.Get()) {
                std::string& list = trigger->IsTriggered() ? fired : waiting;
                list += (list.empty() ? "" : ", ") + NameOf(*trigger);
            }
        }
    }
    std::string text;
    if (state == State::Win) {
        const bool all = level == nullptr || level->triggerType == LevelController::MainTriggerType::All;
        text = std::string("outcome Win: ") + (all ? "every main trigger fired" : "exactly one main trigger fired") +
               " while the fire was spreading (" + (fired.empty() ? "none" : fired) + ")";
    } else {
        const double lastProgress = game.timeToLose - game.deltaTimeBlowForLose - session.AttemptStart();
        text = "outcome Lose: no burn progress for " + Number(game.deltaTimeBlowForLose) + " s after " +
               Seconds(lastProgress) + "; main triggers not fired: " + (waiting.empty() ? "none" : waiting);
    }
    if (attempt != nullptr && attempt->lastBurn) {
        const Burn& burn = *attempt->lastBurn;
        text += "; the last of " + std::to_string(attempt->burnReports) + " burn reports came at " +
                Seconds(burn.time) + " at " + Point(burn.position) + ", reach " + Number(burn.range);
    } else {
        text += "; no burn report came";
    }
    return text;
}

void AttemptTimeline::OnPressed(Vector3 position) {
    Attempt* attempt = Running();
    if (attempt == nullptr) {
        return;
    }
    pressedThisStep = true;
    Stroke& stroke = attempt->stroke;
    if (!attempt->stroking) {
        attempt->stroking = true;
        stroke = Stroke{};
        stroke.start = Now();
        stroke.from = position;
        stroke.to = position;
    }
    stroke.length += Vector3(position.x - stroke.to.x, 0, position.z - stroke.to.z).magnitude();
    stroke.to = position;
    stroke.last = Now();
    ++stroke.presses;
}

void AttemptTimeline::OnClick(Vector3 position) {
    Attempt* attempt = Running();
    if (attempt == nullptr) {
        return;
    }
    if (attempt->stroking) {
        attempt->stroke.clicked = true;
    } else {
        Note(Now(), "click at " + Point(position));
    }
}

void AttemptTimeline::EndStroke() {
    Attempt* attempt = Running();
    if (attempt == nullptr || !attempt->stroking) {
        return;
    }
    attempt->stroking = false;
    const Stroke& s = attempt->stroke;
    // A press let go at once where it went down: what the player means as a tap.
    if (s.length < 0.1f) {
        Note(s.start, std::string(s.clicked ? "tap" : "press") + " at " + Point(s.from) +
                          (s.clicked ? "" : " held " + Seconds(s.last - s.start)));
        return;
    }
    Note(s.start, "stroke from " + Point(s.from) + " to " + Point(s.to) + ": " + Number(s.length) + " units in " +
                      Seconds(s.last - s.start) + (s.clicked ? ", let go as a click" : ""));
}

void AttemptTimeline::OnBurn(Vector3 position, float range) {
    Attempt* attempt = Running();
    if (attempt == nullptr) {
        return;
    }
    if (attempt->burnReports == 0) {
        Note(Now(), "the first burn report: fire at " + Point(position) + ", reach " + Number(range));
    }
    ++attempt->burnReports;
    attempt->lastBurn = Burn{Now(), position, range};
}

void AttemptTimeline::Poll(bool inputStep) {
    Attempt* attempt = Running();
    if (attempt == nullptr) {
        return;
    }
    const PlayerController* player = session.Player();
    // Input steps are fixed steps when the input is recorded or replayed, frames otherwise.
    const bool stepsAreFixed = player != nullptr && player->useFixedUpdate;
    if (inputStep == stepsAreFixed) {
        if (!pressedThisStep && attempt->stroking) {
            EndStroke();
        }
        pressedThisStep = false;
    }
    LevelController* level = attempt->level.Get();
    if (level == nullptr) {
        return;
    }
    for (Component* component : level->GetSceneObject().GetComponentsInChildren<Component>()) {
        std::string status = component->Status();
        auto [it, added] = attempt->statuses.try_emplace(component->GetInstanceID(), status);
        if (!added && it->second != status) {
            it->second = status;
            Note(Now(), NameOf(*component) + " at " + Point(component->GetTransform().Position()) + ": " + status);
        } else if (added && !status.empty()) {
            Note(Now(), NameOf(*component) + " at " + Point(component->GetTransform().Position()) + ": " + status);
        }
    }
}

std::vector<AttemptTimeline::Entry> AttemptTimeline::Current() const {
    auto it = attempts.find(session.Attempt());
    if (it == attempts.end()) {
        return {};
    }
    std::vector<Entry> entries = it->second.entries;
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    return entries;
}

std::vector<AttemptTimeline::Entry> AttemptTimeline::Finish(const AttemptReport& report) {
    auto it = attempts.find(report.attempt);
    if (it == attempts.end()) {
        return {};
    }
    Attempt& attempt = it->second;
    if (attempt.stroking && report.attempt == session.Attempt()) {
        EndStroke();
    }
    std::vector<Entry> entries = std::move(attempt.entries);
    const double end = report.gameTime - attempt.start;
    switch (report.outcome) {
    case AttemptOutcome::Win:
    case AttemptOutcome::Lose:
        break;
    case AttemptOutcome::Restart:
        entries.push_back(Entry{entries.empty() ? 0 : entries.back().time, "the level restarted before an outcome"});
        break;
    case AttemptOutcome::GivenUp:
        entries.push_back(Entry{end, "given up before an outcome"});
        break;
    case AttemptOutcome::Unfinished:
        entries.push_back(Entry{end, "unfinished: the run ended before an outcome"});
        break;
    }
    attempts.erase(it);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    return entries;
}

} // namespace powder
