#include "game/GameController.h"

#include "effects/ColorAnimation.h"
#include "effects/ParticleEffectsController.h"
#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/StateVisitor.h"
#include "game/AnalyticsController.h"
#include "game/ClickReachUtils.h"
#include "routines/CoroutineUtils.h"
#include "utilities/ObjectExtention.h"

#include <string>

namespace powder {

namespace {

/// Game time in the engine's double precision: the fixed time during a fixed step (burn reports come from
/// fixed-step tweens), else the frame's time.
double GameTime(const Engine& engine) {
    return engine.InFixedStep() ? engine.fixedTime : engine.time;
}

} // namespace

const char* GameController::StateName(GameState value) {
    switch (value) {
    case GameState::Init:
        return "Init";
    case GameState::Prepare:
        return "Prepare";
    case GameState::Blow:
        return "Blow";
    case GameState::Lose:
        return "Lose";
    case GameState::Win:
        return "Win";
    }
    // Reached only by a value outside the enumeration, since every named state returns above.
    return "?";
}

// --- Engine callbacks ------------------------------------------------------------------------------------------

void GameController::Awake() {
    Engine::Of(*this).targetFrameRate = 60;
    CoroutineUtils::useFixedUpdate = true;
    InitDebugMode(debugMode);
}

void GameController::Start() {
    AnalyticsController::InitAnalytics();
    SetState(GameState::Init);
    if (PowderController* field = powderController.Get()) {
        field->BlowupedInPosition.AddForever(Event<Vector3, float>::Handler::Bind<&GameController::OnBlowuped>(this));
        listenedField = field;
    }
    if (Button* button = restartButton.Get()) {
        button->onClick.AddForever(Event<>::Handler::Bind<&GameController::OnRestartClicked>(this));
        listenedRestart = button;
    }
    if (PlayerController* player = playerController.Get()) {
        player->ClickOnPosition.AddForever(Event<Vector3>::Handler::Bind<&GameController::OnClick>(this));
        player->PressedOnPosition.AddForever(Event<Vector3>::Handler::Bind<&GameController::OnPressed>(this));
        player->LateReleaseOnPosition.AddForever(Event<Vector3>::Handler::Bind<&GameController::OnLateRelease>(this));
        listenedPlayer = player;
    }
}

void GameController::Update() {
    if (state == GameState::Blow && GameTime(Engine::Of(*this)) > timeToLose) {
        SetState(GameState::Lose);
    }
}

void GameController::OnDestroy() {
    // The sequence's routines run on the shared host and call back into this controller.
    for (const Routine& routine : screenSaverCoroutines) {
        CoroutineUtils::Stop(routine);
    }
    screenSaverCoroutines.clear();
    if (PowderController* field = listenedField.Get()) {
        field->BlowupedInPosition.Remove(Event<Vector3, float>::Handler::Bind<&GameController::OnBlowuped>(this));
    }
    if (Button* button = listenedRestart.Get()) {
        button->onClick.Remove(Event<>::Handler::Bind<&GameController::OnRestartClicked>(this));
    }
    if (PlayerController* player = listenedPlayer.Get()) {
        player->ClickOnPosition.Remove(Event<Vector3>::Handler::Bind<&GameController::OnClick>(this));
        player->PressedOnPosition.Remove(Event<Vector3>::Handler::Bind<&GameController::OnPressed>(this));
        player->LateReleaseOnPosition.Remove(Event<Vector3>::Handler::Bind<&GameController::OnLateRelease>(this));
    }
    if (debugListeners) {
        if (Button* previous = previousLevelButton.Get()) {
            previous->onClick.Remove(Event<>::Handler::Bind<&GameController::OnPreviousClicked>(this));
        }
        if (Button* next = nextLevelButton.Get()) {
            next->onClick.Remove(Event<>::Handler::Bind<&GameController::OnNextClicked>(this));
        }
    }
}

void GameController::VisitState(StateVisitor& visitor) const {
    visitor.Moment(timeToLose);
    const bool drew = drawing.lastPosition.x != PowderDrawing::none;
    visitor.Flag(drew);
    if (drew) {
        visitor.Number(drawing.lastPosition.x);
        visitor.Number(drawing.lastPosition.y);
        visitor.Number(drawing.lastPosition.z);
        visitor.Moment(drawing.lastSpawn);
    }
    std::uint64_t running = 0;
    for (const Routine& routine : screenSaverCoroutines) {
        running += routine.IsRunning() ? 1 : 0;
    }
    visitor.Count(running);
    if (running > 0) {
        visitor.Moment(stateEnteredAt);
    }
    visitor.Flag(debugMode);
    visitor.Count(static_cast<std::uint64_t>(static_cast<std::int64_t>(LevelQueueSettings::CurrentLevel())));
    visitor.Count(static_cast<std::uint64_t>(static_cast<std::int64_t>(LevelQueueSettings::GlobalLevel())));
}

// --- States ----------------------------------------------------------------------------------------------------

void GameController::SetState(GameState value) {
    state = value;
    stateEnteredAt = GameTime(Engine::Of(*this));
    StateEntered.Raise(value);
    switch (value) {
    case GameState::Init: {
        if (PowderController* field = powderController.Get()) {
            field->SetCanSpawn(true);
        }
        Random::InitState(MagicRandomSeed);
        if (PlayerController* player = playerController.Get()) {
            player->InitNewStage();
        }
        LevelQueueSettings* queue = levelSettings.Get();
        CreateLevel(queue != nullptr ? queue->CurrentLevelPrefab() : nullptr);
        // The previous attempt's objects go at this frame's end: the moment to hand their memory back.
        Engine::Of(*this).AllowMemoryRelease();
        if (Text* label = levelLabel.Get()) {
            if (debugMode) {
                LevelController* prefab = queue != nullptr ? queue->CurrentLevelPrefab() : nullptr;
                label->text = prefab != nullptr ? prefab->GetSceneObject().Name() : std::string();
            } else {
                label->text = "Level " + std::to_string(ShownLevel());
            }
        }
        timeToLose = std::numeric_limits<double>::infinity();
        AnalyticsController::LogStartLevel(ShownLevel());
        SetState(GameState::Prepare);
        break;
    }
    case GameState::Prepare:
        break;
    case GameState::Blow:
        if (PowderController* field = powderController.Get()) {
            field->SetCanSpawn(false);
        }
        break;
    case GameState::Lose:
        StopScreenSaver();
        if (!debugMode) {
            AnalyticsController::LogEndLevel(ShownLevel(), 0, EndLevelType::Lose);
        }
        StartLoseSequence();
        break;
    case GameState::Win:
        StopScreenSaver();
        if (!debugMode) {
            AnalyticsController::LogEndLevel(ShownLevel(), 0, EndLevelType::Win);
            if (LevelQueueSettings* queue = levelSettings.Get()) {
                queue->LevelUp();
            }
        }
        StartWinSequence();
        break;
    }
}

int GameController::ShownLevel() const {
    // A stored progress past what a win can reach still shows a number in range.
    const int global = LevelQueueSettings::GlobalLevel();
    return global < LevelQueueSettings::maxGlobalLevel ? global + 1 : LevelQueueSettings::maxGlobalLevel + 1;
}

void GameController::StartLoseSequence() {
    // The label fades in from 0 to 1 s, stays until 2 s and fades out until 3 s, just as the timer
    // below enters Init. Each step is started by the end of the one before and adds its routine to
    // the list, so that StopScreenSaver can reach whichever is running.
    if (Text* label = tryAgain.Get()) {
        screenSaverCoroutines.push_back(ColorAnimation::AnimateAlpha(*label, 1.0f, 1.0f, [this](Text*) {
            screenSaverCoroutines.push_back(CoroutineUtils::Start(CoroutineUtils::Delay(1, [this] {
                if (Text* fading = tryAgain.Get()) {
                    screenSaverCoroutines.push_back(ColorAnimation::AnimateAlpha(*fading, 0.0f, 1.0f));
                }
            })));
        }));
    }
    // Runs beside the label's chain and not at its end, so the game goes on even when there is no
    // label.
    screenSaverCoroutines.push_back(
        CoroutineUtils::Start(CoroutineUtils::Delay(3, [this] { SetState(GameState::Init); })));
}

void GameController::StartWinSequence() {
    // Everything visible waits 1 s. The particles then play at 1 + 0.7 = 1.7 s, while the label
    // fades in from 1 to 2 s, stays until 3 s and fades out until 4 s, when the separate timer
    // below enters Init.
    screenSaverCoroutines.push_back(CoroutineUtils::Start(CoroutineUtils::Delay(1, [this] {
        screenSaverCoroutines.push_back(CoroutineUtils::Start(CoroutineUtils::Delay(0.7f, [this] {
            if (ParticlesContainer* particles = finalPericlesContainer.Get()) {
                particles->Play(true, true);
            }
        })));
        if (Text* label = levelComplete.Get()) {
            screenSaverCoroutines.push_back(ColorAnimation::AnimateAlpha(*label, 1.0f, 1.0f, [this](Text*) {
                screenSaverCoroutines.push_back(CoroutineUtils::Start(CoroutineUtils::Delay(1, [this] {
                    if (Text* fading = levelComplete.Get()) {
                        screenSaverCoroutines.push_back(ColorAnimation::AnimateAlpha(*fading, 0.0f, 1.0f));
                    }
                })));
            }));
        }
    })));
    screenSaverCoroutines.push_back(
        CoroutineUtils::Start(CoroutineUtils::Delay(4, [this] { SetState(GameState::Init); })));
}

void GameController::StopScreenSaver() {
    // Stopping a routine may end others; the list is taken out first so nothing is added to it meanwhile.
    std::vector<Routine> running;
    running.swap(screenSaverCoroutines);
    for (const Routine& routine : running) {
        CoroutineUtils::Stop(routine);
    }
    // A stopped fade leaves its label at whatever alpha it had reached, so both labels are set
    // back to invisible with a fade of zero length.
    if (Text* label = tryAgain.Get()) {
        ColorAnimation::AnimateAlpha(*label, 0.0f, 0.0f);
    }
    if (Text* label = levelComplete.Get()) {
        ColorAnimation::AnimateAlpha(*label, 0.0f, 0.0f);
    }
    screenSaverCoroutines.clear();
}

void GameController::SkipScreenSaver() {
    if (state != GameState::Lose && state != GameState::Win) {
        return;
    }
    // Has to come before Init: the pending 3 s or 4 s timer would otherwise enter Init a second
    // time, in the middle of the new attempt.
    StopScreenSaver();
    SetState(GameState::Init);
}

void GameController::Restart() {
    // In Lose and Win the end of the level is already logged and the way back to Init is under
    // way, so a restart there is ignored.
    if (state != GameState::Prepare && state != GameState::Blow) {
        return;
    }
    StopScreenSaver();
    if (!debugMode) {
        // The end of this attempt is logged before Init logs the start of the next one.
        AnalyticsController::LogEndLevel(ShownLevel(), 0, EndLevelType::Restart);
    }
    SetState(GameState::Init);
}

// --- Level -----------------------------------------------------------------------------------------------------

void GameController::CreateLevel(LevelController* levelPrefab) {
    // Drawing state, old level and old powder all go before the copy is made, because level.Init
    // at the end lays the new level's powder into the same field.
    drawing.Reset();
    ClearLevel();
    if (levelPrefab == nullptr) {
        return;
    }
    LevelController& level = levelPrefab->Duplicate(&GetTransform(), Vector3(0, 0, 0));
    currentLevelController = &level;
    // A level on its way out can still report in the frame the next attempt begins: only the current one counts.
    const Ref<LevelController> self = &level;
    level.MainTriggerTriggered.AddForever([this, self] {
        // A main trigger that fires in any state but Blow does not win, so once the level is lost
        // or won further reports change nothing.
        if (self == currentLevelController && state == GameState::Blow) {
            SetState(GameState::Win);
        }
    });
    // Has to be added before level.Init, which raises this event during its run and skips the work
    // entirely when nobody listens.
    level.CreatedPowderSpaces.AddForever([this](const LevelController::PowderSpaces& spaces) {
        if (PowderController* field = powderController.Get()) {
            for (const auto& space : spaces) {
                field->AddPowderAdditionalSpace(space);
            }
        }
    });
    for (IProgressTracker* tracker : level.ProgressTrackers()) {
        // Hands each tracker a callback, so that a mechanism which is still making progress holds
        // off the loss just as a burn report does.
        tracker->ProgressContinued([this, self] {
            if (self == currentLevelController) {
                ProlongDeadline();
            }
        });
    }
    level.Init(powderController.Get());
}

void GameController::ClearLevel() {
    if (LevelController* level = currentLevelController.Get()) {
        // Switched off at once: its movers, colliders, water and plates take no part in the rest of this frame,
        // and the next level does not pick up its movers' spaces, before the deferred destruction.
        level->GetSceneObject().SetActive(false);
        ObjectExtention::SafeDestroy(level->GetSceneObject());
    }
    currentLevelController = nullptr;
    if (PowderController* field = powderController.Get()) {
        field->Clear();
    }
    // The last attempt's fire and sparks go with it.
    if (ParticleEffectsController* effects = ParticleEffectsController::Instance()) {
        effects->Clear();
    }
}

void GameController::ProlongDeadline() {
    timeToLose = GameTime(Engine::Of(*this)) + deltaTimeBlowForLose;
}

// --- Input and reports -----------------------------------------------------------------------------------------

void GameController::OnBlowuped(Vector3, float) {
    // The first burn report of an attempt is what starts Blow, whatever caused it. The deadline is
    // set right after, replacing the infinity left by Init.
    if (state == GameState::Prepare) {
        SetState(GameState::Blow);
    }
    ProlongDeadline();
}

Detonator* GameController::CurrentDetonator() const {
    LevelController* level = currentLevelController.Get();
    return level != nullptr ? level->GetDetonator() : nullptr;
}

void GameController::OnClick(Vector3 position) {
    if (state == GameState::Prepare) {
        if (Detonator* detonator = CurrentDetonator()) {
            detonator->SetPressed(false);
            if (ClickReachUtils::Reaches(detonator->GetTransform().Position(), position, rangeToDetonate)) {
                detonator->Detonate();
            }
        }
    }
    if (state == GameState::Lose || state == GameState::Win) {
        SkipScreenSaver();
    }
}

void GameController::OnPressed(Vector3 position) {
    // In every state: once the field's spawning gate is closed, presses lay nothing.
    if (PowderController* field = powderController.Get()) {
        drawing.Press(*field, position, Time::Now());
    }
    // The detonator shows a press held within its reach, which a quick release would make a click.
    if (Detonator* detonator = CurrentDetonator()) {
        detonator->SetPressed(
            state == GameState::Prepare &&
            ClickReachUtils::Reaches(detonator->GetTransform().Position(), position, rangeToDetonate));
    }
}

void GameController::OnLateRelease(Vector3 position) {
    Detonator* detonator = CurrentDetonator();
    if (detonator == nullptr) {
        return;
    }
    detonator->SetPressed(false);
    // Only a release that a quicker one would have made an ignition shows as refused.
    if (state == GameState::Prepare &&
        ClickReachUtils::Reaches(detonator->GetTransform().Position(), position, rangeToDetonate)) {
        detonator->Refuse();
    }
}

// --- Debug mode ------------------------------------------------------------------------------------------------

void GameController::SetDebugMode(bool debug) {
    // Stored as well as applied, since the level label and the logging of level ends read the
    // field later.
    debugMode = debug;
    InitDebugMode(debug);
}

void GameController::InitDebugMode(bool debug) {
    if (Button* previous = previousLevelButton.Get()) {
        previous->GetSceneObject().SetActive(debug);
    }
    if (Button* next = nextLevelButton.Get()) {
        next->GetSceneObject().SetActive(debug);
    }
    // Visibility follows every call, but listeners go on once: switching debug on, off and on
    // again would otherwise make one click move several levels.
    if (!debug || debugListeners) {
        return;
    }
    if (Button* previous = previousLevelButton.Get()) {
        previous->onClick.AddForever(Event<>::Handler::Bind<&GameController::OnPreviousClicked>(this));
    }
    if (Button* next = nextLevelButton.Get()) {
        next->onClick.AddForever(Event<>::Handler::Bind<&GameController::OnNextClicked>(this));
    }
    debugListeners = true;
}

void GameController::OnPreviousClicked() {
    if (LevelQueueSettings* queue = levelSettings.Get()) {
        queue->LevelDown();
    }
    // Entering Init replaces the current level at once, in whatever state the game is, and logs no
    // end for the attempt cut short.
    SetState(GameState::Init);
}

void GameController::OnNextClicked() {
    if (LevelQueueSettings* queue = levelSettings.Get()) {
        queue->LevelUp();
    }
    SetState(GameState::Init);
}

} // namespace powder
