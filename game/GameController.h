#pragma once

#include "effects/ParticlesContainer.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/LevelController.h"
#include "game/LevelQueueSettings.h"
#include "game/PlayerController.h"
#include "game/PowderDrawing.h"
#include "powder/PowderController.h"

#include <limits>
#include <vector>

namespace powder {

/// Runs the game: one attempt at a level goes Init (build the level, lay its preset powder), Prepare (the
/// player draws powder; a click near the detonator lights it), Blow (fire spreads; every burn report moves the
/// lose deadline on), then Win (the level's main triggers fired while burning) or Lose (no burn progress for
/// `deltaTimeBlowForLose` seconds), and after the end-of-level sequence back to Init: the next level after a win,
/// the same one after a loss. Timed steps run on the shared routine host, on game time.
class GameController : public Behaviour {
public:
    enum class GameState { Init = 0, Prepare = 1, Blow = 2, Lose = 3, Win = 4 };

    static constexpr int MagicRandomSeed = 666;
    /// Raised when a state is entered, before its entry actions run: for watchers such as the headless runner.
    Event<GameState> StateEntered;

    /// A click strictly nearer than this (planar) to the detonator lights it.
    float rangeToDetonate = 0.5f;
    /// Seconds of game time without burn progress after which a burning level is lost.
    float deltaTimeBlowForLose = 1;
    Ref<PowderController> powderController;
    Ref<LevelQueueSettings> levelSettings;
    Ref<PlayerController> playerController;
    Ref<Text> levelComplete;
    Ref<Text> tryAgain;
    Ref<ParticlesContainer> finalPericlesContainer;
    Ref<Text> levelLabel;
    /// Optional.
    Ref<Button> restartButton;
    bool debugMode = false;
    Ref<Button> nextLevelButton;
    Ref<Button> previousLevelButton;

    /// The drawing handler, with the previous press (`lastPosition`, -infinity when there is none) and its game
    /// time (`lastSpawn`).
    PowderDrawing drawing;
    /// Game time after which a burning level is lost; +infinity while no deadline runs. Kept in the engine's
    /// double precision so that a deadline far into a long session is still exact.
    double timeToLose = std::numeric_limits<double>::infinity();
    Ref<LevelController> currentLevelController;
    /// The running end-of-level sequence's routines.
    std::vector<Routine> screenSaverCoroutines;

    void Fields(FieldVisitor& v) override {
        v("rangeToDetonate", rangeToDetonate);
        v("deltaTimeBlowForLose", deltaTimeBlowForLose);
        v("powderController", powderController);
        v("levelSettings", levelSettings);
        v("playerController", playerController);
        v("levelComplete", levelComplete);
        v("tryAgain", tryAgain);
        v("finalPericlesContainer", finalPericlesContainer);
        v("levelLabel", levelLabel);
        v("restartButton", restartButton);
        v("debugMode", debugMode);
        v("nextLevelButton", nextLevelButton);
        v("previousLevelButton", previousLevelButton);
    }

    GameState State() const { return state; }
    /// Replays the current level; only in Prepare and Blow.
    void Restart();
    /// Cuts the end-of-level sequence short and begins the next attempt at once, as a click during it does; only
    /// in Lose and Win. For front ends whose own buttons end the sequence.
    void SkipScreenSaver();
    /// Sets `debugMode` after creation (a level author's switch from the command line) and shows or hides the
    /// previous and next level buttons as creation does; their listeners are added once.
    void SetDebugMode(bool debug);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// The lose deadline, the previous drawing press, the end-of-level sequence under way and the queue's place.
    void VisitState(StateVisitor& state) const override;

    static const char* StateName(GameState state);

private:
    void SetState(GameState value);
    void InitDebugMode(bool debug);
    void CreateLevel(LevelController* levelPrefab);
    void ClearLevel();
    void StopScreenSaver();
    void StartLoseSequence();
    void StartWinSequence();
    /// Pushes the lose deadline to now + `deltaTimeBlowForLose`.
    void ProlongDeadline();
    int ShownLevel() const;

    void OnBlowuped(Vector3 position, float range);
    void OnClick(Vector3 position);
    void OnPressed(Vector3 position);
    void OnLateRelease(Vector3 position);
    Detonator* CurrentDetonator() const;
    void OnRestartClicked() { Restart(); }
    void OnPreviousClicked();
    void OnNextClicked();

    GameState state = GameState::Init;
    /// Game time at which the current state was entered: the end-of-level sequence runs from it.
    double stateEnteredAt = 0;
    /// What the start step subscribed to, to let go of it.
    Ref<PowderController> listenedField;
    Ref<PlayerController> listenedPlayer;
    Ref<Button> listenedRestart;
    bool debugListeners = false;
};

} // namespace powder
