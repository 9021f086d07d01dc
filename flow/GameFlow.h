#pragma once

#include "engine/audio/SoundMixer.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerInput.h"
#include "engine/math/Rect.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/CanvasRenderer.h"
#include "flow/GameSounds.h"
#include "flow/HintGhost.h"
#include "flow/SavedProgress.h"
#include "flow/SoundBank.h"
#include "flow/UiKit.h"
#include "flow/UiMotion.h"
#include "game/GameController.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace powder {

class Engine;
class GameSession;
class LevelQueueSettings;

/// How a front end wants the flow.
struct GameFlowDef {
    /// Opens on the title screen, the game waiting; otherwise straight into play (level files, replays).
    bool title = true;
    /// Seconds of game time from a win, or a loss, to its card: the rocket's flight and the spot where the fire
    /// stopped are seen first. Both well inside the game's own end-of-level sequence (4 s and 3 s), which the
    /// card then holds still.
    float winCardAfter = 2.0f;
    float loseCardAfter = 1.2f;
    /// Losses of a level after which its hint is offered.
    int lossesForHint = 2;
    /// Where a level's winning recording is looked for, as `<stem>_win.json` after its file's stem; the assets
    /// folder's recordings when empty.
    std::filesystem::path recordings;
};

/// What players see around the game's own state machine: a title screen, a level select, the level's name and
/// hint as it begins, win and lose cards, a pause menu, the end of the pack, the hint ghost, the sound, and the
/// progress saved beside the queue's counters. It only watches the game and asks it what its Parts offer
/// (`Restart`, skipping the end-of-level sequence, the queue's counters), so a replay's outcome and state hash
/// are the same with it or without; its interface lives in an engine of its own, never in the game's scene.
///
/// A front end hosts it thus, each frame: `SetScreen` with the drawable's size; every pointer event through
/// `Route`, passing on to the game's pointer those that return `Target::Game`; `Update` with the frame's real
/// length; then the game's frame only when `GameRuns` (otherwise it draws without running one). Its renderer
/// takes `Pass` as a pass (it draws the game scene's canvases too, so the front end adds no other), an audio
/// device plays `Mixer`, and Space or a lost focus call `TogglePause` or `Pause`. The flow must go before the
/// session.
class GameFlow {
public:
    enum class Screen { Title, Levels, Playing, Paused, WinCard, LoseCard, PackEnd };
    enum class Target { Interface, Game };

    /// On a loaded session; the session (and its game) must outlive the flow.
    explicit GameFlow(GameSession& session, GameFlowDef def = {});
    ~GameFlow();
    GameFlow(const GameFlow&) = delete;
    GameFlow& operator=(const GameFlow&) = delete;

    /// The drawable's size in pixels; the interface is laid out again when it changes.
    void SetScreen(int width, int height);
    /// Takes one pointer event (drawable pixels from the lower left). A press that starts on a button, and what
    /// follows it until the release, is the interface's; so is every press while a screen or card covers the
    /// board. The rest is the game's.
    Target Route(const PointerEvent& event);
    /// Advances the interface by `seconds` of real time and shows what the game did in the frames just run.
    void Update(float seconds);
    /// Whether the game's frame runs now: not before Play, nor while paused or under a card.
    bool GameRuns() const;
    /// Draws the game scene's canvases and the interface over them. Not owned by the renderer.
    RenderPass& Pass();
    SoundMixer& Mixer() { return mixer; }

    /// The pause menu (only while playing), and back.
    void Pause();
    void TogglePause();
    /// The level again from its start: the game's restart while drawing or burning, or a retry after its
    /// outcome.
    void Restart();

    Screen Current() const { return screen; }
    static const char* ScreenName(Screen screen);
    /// Where the named button lies on the screen now (pixels from the lower left); none when it is not shown.
    std::optional<Rect> ButtonRect(const std::string& name);
    /// The names of the buttons shown now, in the order made.
    std::vector<std::string> ButtonNames();
    /// Every label shown now, with the rectangle it covers (points of the canvas, from the top left) and the
    /// images drawn under it there, bottom first: for checking what a player can read.
    struct ShownLabel {
        const Text* text = nullptr;
        Rect area;
        std::vector<Color> behind;
    };
    std::vector<ShownLabel> ShownLabels();
    /// Whether the level's name and hint are shown (from the attempt's start to its first stroke).
    bool IntroShown() const { return intro.Get() != nullptr; }
    /// Whether the hint's ghost is playing, and how many marks it shows.
    bool GhostShown() const { return ghostOn; }
    int GhostMarks() const { return static_cast<int>(ghostMarks.size()); }
    const SavedProgress& Progress() const { return progress; }
    GameSounds& Sounds() { return sounds; }
    /// The interface's own engine, for tools that look into what it shows.
    Engine& InterfaceEngine() { return *ui; }
    UiKit& Kit() { return *kit; }

    /// What the last win gave (its grains laid by the player, its time); none before the first.
    struct Result {
        std::string level;
        int grains = 0;
        double seconds = 0;
        SavedProgress::Recorded recorded;
    };
    const std::optional<Result>& LastWin() const { return lastWin; }

private:
    class Drawing;
    struct Counters {
        int current = 0;
        int global = 0;
        int prew = 0;
    };
    enum class Owner { None, Game, Interface, FlowButton, SceneButton };

    // What the game did.
    void OnState(GameController::GameState state);
    void OnPrepare();
    void OnBlow();
    void OnWin();
    void OnLose();
    LevelQueueSettings* Queue() const;
    int LevelCount() const;
    std::string LevelName(int index) const;
    std::string LevelHint(int index) const;
    /// Whether level `index` may be chosen: won, reached, or the first not yet won.
    bool LevelOpen(int index) const;
    int FirstUnwon() const;
    int CompletedCount() const;
    Counters ReadCounters() const;
    void WriteCounters(const Counters& counters) const;
    int CountGrains() const;
    double GameTime() const;
    /// The winning recording of the level playing now, made into a ghost; none when it has none.
    std::optional<HintGhost> LoadGhost() const;
    bool HintAvailable() const;

    // What the player asked for. Buttons only queue these, to run once the click is over (they rebuild the
    // screen the button is on).
    void Do(std::function<void()> action);
    void RunQueued();
    void Play();
    void ChooseLevel(int index);
    void Next();
    void Retry();
    void Resume();
    void ShowLevels();
    void BackFromLevels();
    void ToggleSound();
    void ToggleHint();

    // Building what is shown.
    void Show(Screen next);
    void BuildScreen();
    void BuildTitle(SceneObject& root);
    void BuildLevels(SceneObject& root);
    void BuildPause(SceneObject& root);
    void BuildWinCard(SceneObject& root);
    void BuildLoseCard(SceneObject& root);
    void BuildPackEnd(SceneObject& root);
    void BuildHud();
    void ShowIntro();
    void HideIntro();
    SceneObject& Card(SceneObject& root, float height);
    void Click();
    void PlaceWorldMarks();
    /// Where a world point shows on the canvas, in points from the top left.
    std::optional<Vector2> OnCanvas(Vector3 world) const;
    /// How many canvas points a world distance on the ground spans around `at`.
    float PointsAcross(Vector3 at, float distance) const;

    Engine& gameEngine;
    Ref<GameController> game;
    GameFlowDef def;
    std::unique_ptr<Engine> ui;
    std::unique_ptr<UiKit> kit;
    UiMotion motion;
    SoundMixer mixer;
    SoundBank bank;
    GameSounds sounds;
    SavedProgress progress;
    std::unique_ptr<Drawing> pass;
    std::vector<Connection> listening;

    Screen screen = Screen::Title;
    Screen levelsReturn = Screen::Title;
    bool started = false;
    std::vector<std::function<void()>> queued;
    float clock = 0;

    // The pointer's gesture under way and who has it.
    Owner owner = Owner::None;
    Ref<Button> pressedButton;
    Ref<Image> pressedFace;
    Ref<Button> pressedSceneButton;

    // The attempt under way.
    int levelIndex = 0;
    std::string levelName;
    Counters countersAtStart;
    int presetGrains = 0;
    int laidGrains = 0;
    double attemptStart = 0;
    double outcomeAt = 0;
    bool decided = false;
    bool cardShown = false;
    bool packEndPending = false;
    std::optional<Vector3> lastFire;
    std::map<std::string, int> losses;
    std::optional<Result> lastWin;

    // What is shown.
    Ref<SceneObject> screenRoot;
    Ref<SceneObject> hud;
    Ref<SceneObject> intro;
    Ref<SceneObject> marks;
    std::optional<HintGhost> ghost;
    bool ghostOn = false;
    float ghostTime = 0;
    std::vector<HintGhost::Mark> ghostMarks;
    Ref<Text> hudLabel;
    Ref<SceneObject> packGlow;
    int levelsPage = 0;
};

} // namespace powder
