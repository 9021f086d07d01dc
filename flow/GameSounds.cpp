#include "flow/GameSounds.h"

#include "engine/runtime/Engine.h"
#include "game/LevelController.h"
#include "mechanisms/Door.h"
#include "mechanisms/Key.h"
#include "mechanisms/PressurePlate.h"
#include "mechanisms/Rocket.h"
#include "mechanisms/RocketJumper.h"
#include "mechanisms/Rope.h"
#include "mechanisms/Water.h"

#include <algorithm>
#include <cmath>

namespace powder {

namespace {

using Effect = SoundBank::Effect;

/// Each effect's loudness beside the others.
float Loudness(Effect effect) {
    switch (effect) {
    case Effect::Crackle:
    case Effect::Rope:
        return 1.0f;
    case Effect::Ignite:
        return 0.8f;
    case Effect::Quench:
        return 0.45f;
    case Effect::Door:
        return 0.6f;
    case Effect::Key:
        return 0.55f;
    case Effect::Plate:
        return 0.6f;
    case Effect::Rocket:
        return 0.7f;
    case Effect::Jumper:
        return 0.6f;
    case Effect::Win:
        return 0.7f;
    case Effect::Lose:
        return 0.6f;
    case Effect::Click:
        return 0.5f;
    }
    return 1.0f;
}

/// Burn reports a second at which the crackle is at two thirds of its cap: a trail burning on one front.
constexpr float busyBurning = 160.0f;
/// Rope steps a second at which its sizzle is at two thirds of full.
constexpr float busyRope = 20.0f;

} // namespace

GameSounds::GameSounds(SoundMixer& soundMixer, const SoundBank& soundBank) : mixer(soundMixer), bank(soundBank) {}

GameSounds::~GameSounds() {
    Forget();
}

void GameSounds::Forget() {
    gameListening.clear();
    levelListening.clear();
    game = nullptr;
    mixer.Stop(crackle);
    mixer.Stop(rope);
    crackle = 0;
    rope = 0;
}

void GameSounds::Listen(GameController& listened) {
    Forget();
    game = &listened;
    gameListening.push_back(listened.StateEntered.Add([this](GameController::GameState state) { OnState(state); }));
    if (PowderController* field = listened.powderController.Get()) {
        gameListening.push_back(field->BlowupedInPosition.Add([this](Vector3, float) { ++burns; }));
    }
    if (LevelController* level = listened.currentLevelController.Get()) {
        ListenToLevel(*level);
    }
}

double GameSounds::Now() const {
    if (game == nullptr) {
        return 0.0;
    }
    const Engine& engine = Engine::Of(*game);
    return engine.InFixedStep() ? engine.fixedTime : engine.time;
}

void GameSounds::Play(Effect effect, float gain) {
    mixer.Play(bank.Clip(effect), Loudness(effect) * gain);
}

void GameSounds::PlaySpaced(Effect effect, const void* key, double gap, float gain) {
    const double now = Now();
    auto [it, first] = lastPlayed.try_emplace(key, now);
    if (!first && now - it->second < gap) {
        return;
    }
    it->second = now;
    Play(effect, gain);
}

void GameSounds::OnState(GameController::GameState state) {
    using State = GameController::GameState;
    switch (state) {
    case State::Init:
        // The level is about to go; the next one's mechanisms are listened to once it is built.
        levelListening.clear();
        lastPlayed.clear();
        burnActivity = 0;
        ropeActivity = 0;
        break;
    case State::Prepare:
        if (game != nullptr) {
            if (LevelController* level = game->currentLevelController.Get()) {
                ListenToLevel(*level);
            }
        }
        break;
    case State::Blow:
        Play(Effect::Ignite);
        break;
    case State::Win:
        Play(Effect::Win);
        break;
    case State::Lose:
        Play(Effect::Lose);
        break;
    }
}

void GameSounds::ListenToLevel(LevelController& level) {
    levelListening.clear();
    const SceneObject& root = level.GetSceneObject();
    for (Door* door : root.GetComponentsInChildren<Door>()) {
        if (Trigger* trigger = door->trigger.Get()) {
            const Ref<Door> watched = door;
            // Heard before the door acts on the report: it sounds only when the door will move.
            levelListening.push_back(trigger->Subscribe([this, watched](bool open) {
                if (const Door* d = watched.Get(); d != nullptr && d->isOpen != open) {
                    Play(Effect::Door);
                }
            }));
        }
    }
    for (Key* key : root.GetComponentsInChildren<Key>()) {
        if (Trigger* trigger = key->actionDitonateTrigger.Get()) {
            levelListening.push_back(trigger->Subscribe([this, key](bool active) {
                if (active) {
                    PlaySpaced(Effect::Key, key, 1.0);
                }
            }));
        }
    }
    for (PressurePlate* plate : root.GetComponentsInChildren<PressurePlate>()) {
        levelListening.push_back(plate->Trigger.Add([this, plate](bool) { PlaySpaced(Effect::Plate, plate, 0.15); }));
    }
    for (Rocket* rocket : root.GetComponentsInChildren<Rocket>()) {
        if (Trigger* trigger = rocket->actionDitonateTrigger.Get()) {
            // A rocket flies once, however often its trigger reports.
            levelListening.push_back(
                trigger->Subscribe([this, rocket](bool) { PlaySpaced(Effect::Rocket, rocket, 1e9); }));
        }
    }
    for (RocketJumper* jumper : root.GetComponentsInChildren<RocketJumper>()) {
        // Its flight reports progress every step; the first report after a quiet spell is a launch.
        levelListening.push_back(jumper->ProgressContinuedEvent.Add([this, jumper] {
            const double now = Now();
            auto [it, first] = lastPlayed.try_emplace(jumper, now);
            if (first || now - it->second > 1.0) {
                Play(Effect::Jumper);
            }
            it->second = now;
        }));
    }
    for (Rope* r : root.GetComponentsInChildren<Rope>()) {
        levelListening.push_back(r->ProgressContinuedEvent.Add([this] { ++ropeSteps; }));
    }
    for (Water* water : root.GetComponentsInChildren<Water>()) {
        levelListening.push_back(
            water->Quenched.Add([this, water](Vector3) { PlaySpaced(Effect::Quench, water, 0.12); }));
    }
}

void GameSounds::Update(float seconds, bool gameRunning) {
    if (seconds > 0.0f) {
        // Reports a second, smoothed over about a quarter of a second.
        const float keep = std::exp(-seconds / 0.25f);
        burnActivity = burnActivity * keep + (1.0f - keep) * static_cast<float>(burns) / seconds;
        ropeActivity = ropeActivity * keep + (1.0f - keep) * static_cast<float>(ropeSteps) / seconds;
    }
    burns = 0;
    ropeSteps = 0;
    crackleGain = gameRunning ? crackleCap * (1.0f - std::exp(-burnActivity / busyBurning)) : 0.0f;
    const float ropeGain = gameRunning ? 0.8f * (1.0f - std::exp(-ropeActivity / busyRope)) : 0.0f;
    // The loops start silent the first time they are needed and then only change loudness.
    if (crackleGain > 0.001f && !mixer.Playing(crackle)) {
        crackle = mixer.Play(bank.Clip(Effect::Crackle), 0.0f, true);
    }
    if (ropeGain > 0.001f && !mixer.Playing(rope)) {
        rope = mixer.Play(bank.Clip(Effect::Rope), 0.0f, true);
    }
    mixer.SetGain(crackle, crackleGain);
    mixer.SetGain(rope, ropeGain);
}

} // namespace powder
