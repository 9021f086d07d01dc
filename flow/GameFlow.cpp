#include "flow/GameFlow.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/TextRasterizer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"
#include "flow/UiPalette.h"
#include "game/GameSession.h"
#include "game/InputRecorder.h"
#include "game/LevelController.h"
#include "game/LevelQueueSettings.h"
#include "powder/Powder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace powder {

namespace {

using State = GameController::GameState;
using Style = UiKit::Style;
using Icon = UiPictures::Icon;

/// "184 grains · 6.2 s".
std::string ResultText(int grains, double seconds) {
    char text[64];
    std::snprintf(text, sizeof(text), "%d grain%s \xC2\xB7 %.1f s", grains, grains == 1 ? "" : "s", seconds);
    return text;
}

/// A number with thousands apart: "12,345".
std::string Thousands(long long value) {
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return digits;
}

constexpr int tilesPerPage = 15;

} // namespace

/// Draws the game scene's canvases, less the labels the flow shows in its own way, then the interface.
class GameFlow::Drawing final : public RenderPass {
public:
    explicit Drawing(GameFlow& flow) : flow(flow) {}

    void Draw(SceneRenderer& renderer, Scene& scene) override {
        for (UiPicture& picture : flow.kit->TakeNewPictures()) {
            renderer.PutTexture(picture.name, picture.width, picture.height, picture.rgba);
        }
        sceneCanvases.Draw(renderer, scene);
        const Engine::Scope use(*flow.ui);
        interface.Draw(renderer, flow.ui->GetScene());
    }

    CanvasRenderer sceneCanvases;
    CanvasRenderer interface;

private:
    GameFlow& flow;
};

const char* GameFlow::ScreenName(Screen value) {
    switch (value) {
    case Screen::Title:
        return "Title";
    case Screen::Levels:
        return "Levels";
    case Screen::Playing:
        return "Playing";
    case Screen::Paused:
        return "Paused";
    case Screen::WinCard:
        return "WinCard";
    case Screen::LoseCard:
        return "LoseCard";
    case Screen::PackEnd:
        return "PackEnd";
    }
    return "?";
}

GameFlow::GameFlow(GameSession& gameSession, GameFlowDef flowDef)
    : gameEngine(gameSession.GetEngine()), game(gameSession.Game()), def(std::move(flowDef)),
      ui(std::make_unique<Engine>()), sounds(mixer, bank), progress(gameSession.GetEngine().Settings()) {
    {
        const Engine::Scope use(*ui);
        kit = std::make_unique<UiKit>(ui->GetScene());
    }
    pass = std::make_unique<Drawing>(*this);
    const Engine::Scope use(gameEngine);
    if (def.recordings.empty()) {
        def.recordings = gameEngine.Assets().Root() / "recordings";
    }
    sounds.SetOn(progress.SoundOn());
    if (GameController* g = game.Get()) {
        sounds.Listen(*g);
        listening.push_back(g->StateEntered.Add([this](State state) { OnState(state); }));
        if (PowderController* field = g->powderController.Get()) {
            listening.push_back(field->BlowupedInPosition.Add([this](Vector3 at, float) { lastFire = at; }));
        }
        // Shown by the flow in its own way: on its top bar, its cards and its pause menu.
        for (const Component* shownElsewhere :
             {static_cast<const Component*>(g->levelLabel.Get()), static_cast<const Component*>(g->levelComplete.Get()),
              static_cast<const Component*>(g->tryAgain.Get()),
              static_cast<const Component*>(g->restartButton.Get())}) {
            if (shownElsewhere != nullptr) {
                pass->sceneCanvases.Hide(shownElsewhere->GetSceneObject());
            }
        }
        if (g->currentLevelController) {
            OnPrepare();
        }
    }
    started = !def.title || game.Get() == nullptr;
    Show(def.title && game ? Screen::Title : Screen::Playing);
}

GameFlow::~GameFlow() {
    sounds.Forget();
    listening.clear();
    const Engine::Scope use(*ui);
    kit.reset();
    ui.reset();
}

// --- Hosting ---------------------------------------------------------------------------------------------------

void GameFlow::SetScreen(int width, int height) {
    if (!kit->SetScreen(width, height)) {
        return;
    }
    const Engine::Scope use(gameEngine);
    // Laid out afresh for the new shape, without bringing it in again.
    const bool introShown = intro.Get() != nullptr;
    if (SceneObject* old = intro.Get()) {
        kit->Remove(*old);
    }
    BuildScreen();
    BuildHud();
    if (introShown) {
        ShowIntro();
    }
    motion.Step(10.0f);
}

RenderPass& GameFlow::Pass() {
    return *pass;
}

bool GameFlow::GameRuns() const {
    return started && screen == Screen::Playing;
}

GameFlow::Target GameFlow::Route(const PointerEvent& event) {
    const Engine::Scope use(gameEngine);
    Target target = Target::Interface;
    const bool playing = started && screen == Screen::Playing;
    const SceneObject* within = playing ? hud.Get() : screenRoot.Get();
    switch (event.kind) {
    case PointerEvent::Kind::Press:
        if (const UiKit::ButtonEntry* entry = kit->ButtonAt(event.position, within)) {
            owner = Owner::FlowButton;
            pressedButton = entry->button;
            pressedFace = entry->face;
            kit->SetPressed(*entry, true);
        } else if (Button* sceneButton = playing ? pass->sceneCanvases.ButtonAt(event.position) : nullptr) {
            owner = Owner::SceneButton;
            pressedSceneButton = sceneButton;
        } else if (playing) {
            owner = Owner::Game;
            target = Target::Game;
            // The first stroke of an attempt puts its name and hint away.
            if (game && game->State() == State::Prepare) {
                HideIntro();
            }
        } else {
            owner = Owner::Interface;
        }
        break;
    case PointerEvent::Kind::Move:
        target = owner == Owner::Game || (owner == Owner::None && playing) ? Target::Game : Target::Interface;
        break;
    case PointerEvent::Kind::Release:
        if (owner == Owner::Game || (owner == Owner::None && playing)) {
            target = Target::Game;
        } else if (owner == Owner::FlowButton) {
            // The button the press began on, let go of over it.
            const UiKit::ButtonEntry pressed{pressedButton, pressedFace, "", UiKit::Style::Secondary};
            for (const UiKit::ButtonEntry& entry : kit->Buttons()) {
                if (entry.button == pressedButton) {
                    kit->SetPressed(entry, false);
                }
            }
            const std::optional<Rect> rect = kit->ScreenRect(pressed);
            Button* button = pressedButton.Get();
            if (button != nullptr && button->interactable && rect && rect->Contains(event.position)) {
                Click();
                button->Click();
            }
        } else if (owner == Owner::SceneButton) {
            Button* pressed = pressedSceneButton.Get();
            if (pressed != nullptr && pass->sceneCanvases.ButtonAt(event.position) == pressed) {
                Click();
                pressed->Click();
            }
        }
        owner = Owner::None;
        pressedButton = Ref<Button>();
        pressedFace = Ref<Image>();
        pressedSceneButton = Ref<Button>();
        break;
    }
    RunQueued();
    return target;
}

void GameFlow::Update(float seconds) {
    const Engine::Scope use(gameEngine);
    clock += seconds;
    RunQueued();
    if (started && screen == Screen::Playing && decided && !cardShown && game) {
        const State state = game->State();
        const double since = GameTime() - outcomeAt;
        if (state == State::Win && since >= def.winCardAfter) {
            cardShown = true;
            Show(Screen::WinCard);
        } else if (state == State::Lose && since >= def.loseCardAfter) {
            cardShown = true;
            Show(Screen::LoseCard);
        }
    }
    if (ghostOn && GameRuns()) {
        ghostTime += seconds;
    }
    sounds.Update(seconds, GameRuns());
    motion.Step(seconds);
    PlaceWorldMarks();
    if (SceneObject* glow = packGlow.Get()) {
        const float pulse = 1.0f + 0.06f * std::sin(clock * 3.0f);
        glow->GetTransform().SetLocalScale({pulse, pulse, 1.0f});
    }
    if (SceneObject* root = screenRoot.Get(); root != nullptr && screen == Screen::Title) {
        // The spark runs along the title's fuse and starts again.
        if (Transform* spark = root->GetTransform().Find("Spark")) {
            const float along = std::fmod(clock * 0.35f, 1.0f);
            const float x = kit->Width() * (0.22f + 0.56f * along);
            spark->SetLocalPosition({x, -330.0f - 4.0f * std::sin(along * 18.0f), 0.0f});
        }
    }
}

void GameFlow::Pause() {
    const Engine::Scope use(gameEngine);
    if (started && screen == Screen::Playing && game) {
        Show(Screen::Paused);
    }
}

void GameFlow::TogglePause() {
    if (screen == Screen::Paused) {
        const Engine::Scope use(gameEngine);
        Resume();
    } else {
        Pause();
    }
}

void GameFlow::Restart() {
    const Engine::Scope use(gameEngine);
    if (started && game) {
        Retry();
    }
}

std::optional<Rect> GameFlow::ButtonRect(const std::string& name) {
    const UiKit::ButtonEntry* entry = kit->FindButton(name);
    return entry != nullptr ? kit->ScreenRect(*entry) : std::nullopt;
}

std::vector<std::string> GameFlow::ButtonNames() {
    std::vector<std::string> names;
    for (const UiKit::ButtonEntry& entry : kit->Buttons()) {
        const Button* button = entry.button.Get();
        if (button != nullptr && button->IsActiveAndEnabled() && button->interactable) {
            names.push_back(entry.name);
        }
    }
    return names;
}

std::vector<GameFlow::ShownLabel> GameFlow::ShownLabels() {
    // In the order the canvas draws: each object's image, its label, then its children.
    std::vector<ShownLabel> labels;
    std::vector<std::pair<const Image*, Rect>> drawn;
    const int w = kit->ScreenWidth();
    const int h = kit->ScreenHeight();
    const float s = kit->Scale();
    const std::function<void(const Transform&)> walk = [&](const Transform& node) {
        const SceneObject& object = node.GetSceneObject();
        if (!object.ActiveInHierarchy()) {
            return;
        }
        if (const Image* image = object.GetComponent<Image>(); image != nullptr && image->color.a > 0.0f) {
            // Icons and marks are shapes beside the words, not what they are read against.
            if (!object.Name().starts_with("Icon") && object.Name() != "Mark") {
                if (const std::optional<Rect> rect = UiLayout::ImageRect(*image, w, h)) {
                    drawn.emplace_back(image, *rect);
                }
            }
        }
        if (const Text* text = object.GetComponent<Text>();
            text != nullptr && text->IsActiveAndEnabled() && !text->text.empty() && text->color.a > 0.0f) {
            const Vector2 at = UiLayout::Centre(*text, kit->GetCanvas(), w, h);
            std::size_t longest = 0;
            for (const std::string& line : TextRasterizer::SplitLines(text->text)) {
                longest = std::max(longest, line.size());
            }
            const Vector2 scale = UiLayout::ScaleBelowCanvas(*text, kit->GetCanvas());
            const float size = static_cast<float>(text->fontSize) * s * std::abs(scale.y);
            const float width = static_cast<float>(longest) * size * 0.55f;
            const float left = text->alignment == Text::Alignment::Left    ? at.x
                               : text->alignment == Text::Alignment::Right ? at.x - width
                                                                           : at.x - width * 0.5f;
            const Vector2 middle(left + width * 0.5f, at.y);
            ShownLabel label;
            label.text = text;
            label.area = Rect(left / s, (static_cast<float>(h) - at.y) / s - size * 0.5f / s, width / s, size / s);
            for (const auto& [image, rect] : drawn) {
                if (rect.Contains(middle)) {
                    label.behind.push_back(image->color);
                }
            }
            labels.push_back(std::move(label));
        }
        for (const Transform* child : node.Children()) {
            walk(*child);
        }
    };
    walk(kit->Root().GetTransform());
    return labels;
}

// --- The game --------------------------------------------------------------------------------------------------

double GameFlow::GameTime() const {
    return gameEngine.InFixedStep() ? gameEngine.fixedTime : gameEngine.time;
}

LevelQueueSettings* GameFlow::Queue() const {
    const GameController* g = game.Get();
    return g != nullptr ? g->levelSettings.Get() : nullptr;
}

int GameFlow::LevelCount() const {
    const LevelQueueSettings* queue = Queue();
    return queue != nullptr ? static_cast<int>(queue->levels.size()) : 0;
}

std::string GameFlow::LevelName(int index) const {
    const LevelQueueSettings* queue = Queue();
    if (queue == nullptr || index < 0 || index >= LevelCount()) {
        return {};
    }
    const LevelController* level = queue->levels[static_cast<std::size_t>(index)].Get();
    return level != nullptr ? level->GetSceneObject().Name() : std::string();
}

std::string GameFlow::LevelHint(int index) const {
    const LevelQueueSettings* queue = Queue();
    if (queue == nullptr || index < 0 || index >= LevelCount()) {
        return {};
    }
    const LevelController* level = queue->levels[static_cast<std::size_t>(index)].Get();
    return level != nullptr ? level->hint : std::string();
}

int GameFlow::FirstUnwon() const {
    for (int i = 0; i < LevelCount(); ++i) {
        if (!progress.Completed(LevelName(i))) {
            return i;
        }
    }
    return -1;
}

int GameFlow::CompletedCount() const {
    int count = 0;
    for (int i = 0; i < LevelCount(); ++i) {
        count += progress.Completed(LevelName(i)) ? 1 : 0;
    }
    return count;
}

bool GameFlow::LevelOpen(int index) const {
    // Reached by the queue (progress kept from before levels were marked), won, or the next to win.
    return index <= LevelQueueSettings::GlobalLevel() || progress.Completed(LevelName(index)) || index == FirstUnwon();
}

GameFlow::Counters GameFlow::ReadCounters() const {
    return {LevelQueueSettings::CurrentLevel(), LevelQueueSettings::GlobalLevel(), LevelQueueSettings::PrewLevel()};
}

void GameFlow::WriteCounters(const Counters& counters) const {
    LevelQueueSettings::SetCurrentLevel(counters.current);
    LevelQueueSettings::SetGlobalLevel(counters.global);
    LevelQueueSettings::SetPrewLevel(counters.prew);
    gameEngine.Settings().Save();
}

int GameFlow::CountGrains() const {
    return static_cast<int>(gameEngine.FindObjectsOfType<Powder>().size());
}

void GameFlow::OnState(State state) {
    switch (state) {
    case State::Init:
        decided = false;
        cardShown = false;
        lastFire.reset();
        break;
    case State::Prepare:
        OnPrepare();
        break;
    case State::Blow:
        OnBlow();
        break;
    case State::Win:
        OnWin();
        break;
    case State::Lose:
        OnLose();
        break;
    }
}

void GameFlow::OnPrepare() {
    GameController* g = game.Get();
    const LevelController* level = g != nullptr ? g->currentLevelController.Get() : nullptr;
    if (level == nullptr) {
        return;
    }
    const std::string previous = levelName;
    levelIndex = LevelQueueSettings::CurrentLevel();
    levelName = level->GetSceneObject().Name();
    countersAtStart = ReadCounters();
    presetGrains = CountGrains();
    laidGrains = 0;
    attemptStart = GameTime();
    decided = false;
    cardShown = false;
    if (levelName != previous) {
        ghost = LoadGhost();
        ghostOn = false;
    }
    ghostTime = 0;
    BuildHud();
    ShowIntro();
    if (packEndPending && started && screen == Screen::Playing) {
        // The pack's last win was skipped by a tap on the board: its card is shown before the next level.
        packEndPending = false;
        Show(Screen::PackEnd);
    }
}

void GameFlow::OnBlow() {
    laidGrains = std::max(0, CountGrains() - presetGrains);
    HideIntro();
}

void GameFlow::OnWin() {
    decided = true;
    outcomeAt = GameTime();
    Result result;
    result.level = levelName;
    result.grains = laidGrains;
    result.seconds = outcomeAt - attemptStart;
    result.recorded = progress.RecordWin(levelName, result.grains, result.seconds);
    lastWin = result;
    if (levelIndex == LevelCount() - 1) {
        packEndPending = true;
    }
    ghostOn = false;
    BuildHud();
}

void GameFlow::OnLose() {
    decided = true;
    outcomeAt = GameTime();
    ++losses[levelName];
    BuildHud();
}

std::optional<HintGhost> GameFlow::LoadGhost() const {
    const LevelQueueSettings* queue = Queue();
    if (queue == nullptr || levelIndex < 0 || levelIndex >= LevelCount()) {
        return std::nullopt;
    }
    const LevelController* level = queue->levels[static_cast<std::size_t>(levelIndex)].Get();
    if (level == nullptr) {
        return std::nullopt;
    }
    const std::filesystem::path file = gameEngine.Assets().PathOf(level->GetSceneObject());
    if (file.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path recording = def.recordings / (file.stem().string() + "_win.json");
    std::error_code ec;
    if (!std::filesystem::exists(recording, ec)) {
        return std::nullopt;
    }
    // Read as the interface's: nothing of it is made in the game's engine.
    const Engine::Scope use(*ui);
    auto read = InputRecorder::Read(recording);
    if (!read) {
        return std::nullopt;
    }
    HintGhost made = HintGhost::FromRecording(*read.Value(), gameEngine.FixedDeltaTime());
    return made.Empty() ? std::nullopt : std::optional<HintGhost>(std::move(made));
}

bool GameFlow::HintAvailable() const {
    auto it = losses.find(levelName);
    return ghost.has_value() && it != losses.end() && it->second >= def.lossesForHint;
}

// --- The player's choices --------------------------------------------------------------------------------------

void GameFlow::Do(std::function<void()> action) {
    queued.push_back(std::move(action));
}

void GameFlow::RunQueued() {
    while (!queued.empty()) {
        std::vector<std::function<void()>> running;
        running.swap(queued);
        for (const std::function<void()>& action : running) {
            action();
        }
    }
}

void GameFlow::Click() {
    sounds.Play(SoundBank::Effect::Click);
}

void GameFlow::Play() {
    started = true;
    Show(Screen::Playing);
}

void GameFlow::ChooseLevel(int index) {
    GameController* g = game.Get();
    if (g == nullptr || index < 0 || index >= LevelCount()) {
        return;
    }
    // The queue stands as it would on first reaching the level: a win goes on to the one after it.
    WriteCounters({index, index, LevelQueueSettings::CurrentLevel()});
    packEndPending = false;
    if (started) {
        const State state = g->State();
        if (state == State::Prepare || state == State::Blow) {
            g->Restart();
        } else if (state == State::Win || state == State::Lose) {
            g->SkipScreenSaver();
        }
    }
    started = true;
    Show(Screen::Playing);
}

void GameFlow::Next() {
    GameController* g = game.Get();
    if (g == nullptr) {
        return;
    }
    if (packEndPending) {
        packEndPending = false;
        Show(Screen::PackEnd);
        return;
    }
    g->SkipScreenSaver();
    Show(Screen::Playing);
}

void GameFlow::Retry() {
    GameController* g = game.Get();
    if (g == nullptr) {
        return;
    }
    const State state = g->State();
    if (state == State::Win) {
        // The win moved the queue on; the same level again means the queue as this attempt found it.
        WriteCounters(countersAtStart);
        packEndPending = false;
        g->SkipScreenSaver();
    } else if (state == State::Lose) {
        g->SkipScreenSaver();
    } else {
        g->Restart();
    }
    Show(Screen::Playing);
}

void GameFlow::Resume() {
    Show(Screen::Playing);
}

void GameFlow::ShowLevels() {
    levelsReturn = screen;
    const int first = std::max(FirstUnwon(), 0);
    levelsPage = first / tilesPerPage;
    Show(Screen::Levels);
}

void GameFlow::BackFromLevels() {
    Show(levelsReturn);
}

void GameFlow::ToggleSound() {
    progress.SetSoundOn(!progress.SoundOn());
    sounds.SetOn(progress.SoundOn());
    // The caption says the new setting.
    BuildScreen();
    motion.Step(10.0f);
}

void GameFlow::ToggleHint() {
    ghostOn = !ghostOn && ghost.has_value();
    ghostTime = 0;
    BuildHud();
}

// --- What is shown ---------------------------------------------------------------------------------------------

void GameFlow::Show(Screen next) {
    const bool changed = next != screen;
    screen = next;
    if (SceneObject* old = screenRoot.Get(); old != nullptr && changed) {
        for (Button* button : old->GetComponentsInChildren<Button>(true)) {
            button->interactable = false;
        }
        motion.Leave(*old, 0.14f, [this](SceneObject& gone) { kit->Remove(gone); });
        screenRoot = Ref<SceneObject>();
    }
    BuildScreen();
    BuildHud();
    if (SceneObject* root = screenRoot.Get(); root != nullptr && changed) {
        motion.Appear(*root, 0.26f, 1.0f);
        if (Transform* card = root->GetTransform().Find("Card")) {
            motion.Grow(card->GetSceneObject(), 0.32f, 0.88f);
        }
    }
}

void GameFlow::BuildScreen() {
    if (SceneObject* old = screenRoot.Get(); old != nullptr && !motion.Moving(*old)) {
        kit->Remove(*old);
    }
    screenRoot = Ref<SceneObject>();
    if (screen == Screen::Playing) {
        return;
    }
    SceneObject& root = kit->Group(kit->Root(), ScreenName(screen), {0.0f, 0.0f});
    screenRoot = &root;
    switch (screen) {
    case Screen::Title:
        BuildTitle(root);
        break;
    case Screen::Levels:
        BuildLevels(root);
        break;
    case Screen::Paused:
        BuildPause(root);
        break;
    case Screen::WinCard:
        BuildWinCard(root);
        break;
    case Screen::LoseCard:
        BuildLoseCard(root);
        break;
    case Screen::PackEnd:
        BuildPackEnd(root);
        break;
    case Screen::Playing:
        break;
    }
}

void GameFlow::BuildTitle(SceneObject& root) {
    const float w = kit->Width();
    const float h = kit->Height();
    kit->Panel(root, {w * 0.5f, h * 0.5f}, {w, h}, UiPalette::backdrop);
    kit->Label(root, {w * 0.5f, 232.0f}, "Powder", 104, UiPalette::gold);
    // A fuse of laid grains under the name, a spark running along it.
    for (int i = 0; i <= 24; ++i) {
        const float t = static_cast<float>(i) / 24.0f;
        const float x = w * (0.22f + 0.56f * t);
        const float y = 330.0f - 4.0f * std::sin(t * 18.0f);
        kit->Picture(
            root, {x, y}, {9.0f, 9.0f}, "disc 24", [] { return UiPictures::Disc(24); }, UiColor(0x8A7350));
    }
    SceneObject& spark = kit->Group(root, "Spark", {w * 0.22f, 330.0f});
    kit->Picture(
        spark, {0.0f, 0.0f}, {46.0f, 46.0f}, "glow 64", [] { return UiPictures::Glow(64); }, UiColor(0xFF9A3D, 0.9f));
    kit->Picture(
        spark, {0.0f, 0.0f}, {12.0f, 12.0f}, "disc 24", [] { return UiPictures::Disc(24); }, UiColor(0xFFF0B0));
    kit->Label(root, {w * 0.5f, 392.0f}, "Lay the trail. Light the fuse.", 24, UiPalette::muted);

    const int count = LevelCount();
    if (count > 0) {
        const int current = std::clamp(LevelQueueSettings::CurrentLevel(), 0, count - 1);
        const std::string next =
            "Level " + std::to_string(LevelQueueSettings::GlobalLevel() + 1) + " \xC2\xB7 " + LevelName(current);
        kit->Label(root, {w * 0.5f, h - 410.0f}, next, 20, UiPalette::paper);
    }
    kit->MakeButton(
        root, "Play", {w * 0.5f, h - 348.0f}, {320.0f, 80.0f}, Style::Primary, "Play",
        [this] { Do([this] { Play(); }); }, Icon::Play);
    kit->MakeButton(
        root, "Levels", {w * 0.5f, h - 248.0f}, {320.0f, 64.0f}, Style::Secondary, "Levels",
        [this] { Do([this] { ShowLevels(); }); }, Icon::Grid);
    kit->MakeButton(
        root, "Sound", {w * 0.5f, h - 168.0f}, {320.0f, 64.0f}, Style::Secondary,
        progress.SoundOn() ? "Sound on" : "Sound off", [this] { Do([this] { ToggleSound(); }); },
        progress.SoundOn() ? Icon::SoundOn : Icon::SoundOff);
    kit->Label(root, {w * 0.5f, h - 78.0f}, "Drag to lay powder,\ntap the detonator to light it.", 18,
               UiPalette::muted);
}

void GameFlow::BuildLevels(SceneObject& root) {
    const float w = kit->Width();
    const float h = kit->Height();
    kit->Panel(root, {w * 0.5f, h * 0.5f}, {w, h}, UiPalette::backdrop);
    const int count = LevelCount();
    const int pages = std::max(1, (count + tilesPerPage - 1) / tilesPerPage);
    levelsPage = std::clamp(levelsPage, 0, pages - 1);
    // The grid sits in the lower three quarters, where a thumb reaches; the heading above it.
    const float tileW = std::min(156.0f, (w - 2.0f * UiPalette::margin - 24.0f) / 3.0f);
    const float tileH = 112.0f;
    const float gap = 10.0f;
    const float gridTop = h - 720.0f;
    kit->Label(root, {w * 0.5f, gridTop - 118.0f}, "Levels", 44, UiPalette::paper);
    kit->Label(root, {w * 0.5f, gridTop - 66.0f},
               std::to_string(CompletedCount()) + " of " + std::to_string(count) + " won", 20, UiPalette::muted);
    const int first = FirstUnwon();
    for (int slot = 0; slot < tilesPerPage; ++slot) {
        const int i = levelsPage * tilesPerPage + slot;
        if (i >= count) {
            break;
        }
        const int row = slot / 3;
        const int column = slot % 3;
        const Vector2 at(w * 0.5f + static_cast<float>(column - 1) * (tileW + gap),
                         gridTop + tileH * 0.5f + static_cast<float>(row) * (tileH + gap));
        const std::string name = LevelName(i);
        const std::optional<SavedProgress::Best> best = progress.BestOf(name);
        const std::string number = std::to_string(i + 1);
        const std::string wrapped = UiKit::Wrap(name, 16);
        if (!LevelOpen(i)) {
            SceneObject& tile = kit->Group(root, "Locked " + number, at);
            kit->Panel(tile, {0.0f, 0.0f}, {tileW, tileH}, UiPalette::locked, UiPalette::corner);
            kit->Label(tile, {0.0f, -24.0f}, number, 30, UiPalette::muted);
            kit->Icon(tile, {0.0f, 22.0f}, 46.0f, Icon::Lock, UiPalette::muted);
            continue;
        }
        const bool next = !best && i == first;
        Button& button =
            kit->MakeButton(root, "Level " + number, at, {tileW, tileH}, next ? Style::Primary : Style::Secondary, "",
                            [this, i] { Do([this, i] { ChooseLevel(i); }); });
        SceneObject& tile = button.GetSceneObject();
        const Color ink = next ? UiPalette::ink : UiPalette::paper;
        const bool twoLines = wrapped.find('\n') != std::string::npos;
        kit->Label(tile, {0.0f, best ? -30.0f : -26.0f}, number, 30, ink);
        kit->Label(tile, {0.0f, twoLines ? 10.0f : 6.0f}, wrapped, 15, ink);
        if (best) {
            kit->Icon(tile, {tileW * 0.5f - 20.0f, -tileH * 0.5f + 20.0f}, 26.0f, Icon::Check, UiPalette::success);
            char text[48];
            std::snprintf(text, sizeof(text), "%d \xC2\xB7 %.1f s", best->grains, best->seconds);
            kit->Label(tile, {0.0f, tileH * 0.5f - 16.0f}, text, 14, UiColor(0xD5DEE7));
        } else if (next) {
            kit->Label(tile, {0.0f, tileH * 0.5f - 18.0f}, "Play", 16, UiPalette::ink);
        }
    }
    const float bottom = h - 58.0f;
    kit->MakeButton(root, "Back", {w * 0.5f, bottom}, {220.0f, 60.0f}, Style::Secondary, "Back",
                    [this] { Do([this] { BackFromLevels(); }); });
    if (pages > 1) {
        if (levelsPage > 0) {
            kit->MakeButton(root, "Previous page", {w * 0.5f - 170.0f, bottom}, {64.0f, 60.0f}, Style::Secondary, "<",
                            [this] {
                                Do([this] {
                                    --levelsPage;
                                    BuildScreen();
                                    motion.Step(10.0f);
                                });
                            });
        }
        if (levelsPage < pages - 1) {
            kit->MakeButton(root, "Next page", {w * 0.5f + 170.0f, bottom}, {64.0f, 60.0f}, Style::Secondary, ">",
                            [this] {
                                Do([this] {
                                    ++levelsPage;
                                    BuildScreen();
                                    motion.Step(10.0f);
                                });
                            });
        }
    }
}

SceneObject& GameFlow::Card(SceneObject& root, float height) {
    const float w = std::min(kit->Width() - 32.0f, 508.0f);
    SceneObject& card = kit->Group(root, "Card", {kit->Width() * 0.5f, kit->Height() - 16.0f - height * 0.5f});
    kit->Panel(card, {0.0f, 0.0f}, {w + 4.0f, height + 4.0f}, UiPalette::panelEdge, 30.0f);
    kit->Panel(card, {0.0f, 0.0f}, {w, height}, UiPalette::panel, 28.0f);
    return card;
}

void GameFlow::BuildPause(SceneObject& root) {
    const float w = kit->Width();
    const float h = kit->Height();
    kit->Panel(root, {w * 0.5f, h * 0.5f}, {w, h}, UiPalette::scrim);
    const float panelH = 430.0f;
    SceneObject& card = kit->Group(root, "Card", {w * 0.5f, h - 40.0f - panelH * 0.5f});
    kit->Panel(card, {0.0f, 0.0f}, {384.0f, panelH + 4.0f}, UiPalette::panelEdge, 30.0f);
    kit->Panel(card, {0.0f, 0.0f}, {380.0f, panelH}, UiPalette::panel, 28.0f);
    kit->Label(card, {0.0f, -160.0f}, "Paused", 40, UiPalette::paper);
    const Vector2 size(320.0f, 64.0f);
    kit->MakeButton(
        card, "Resume", {0.0f, -82.0f}, size, Style::Primary, "Resume", [this] { Do([this] { Resume(); }); },
        Icon::Play);
    kit->MakeButton(
        card, "Restart", {0.0f, -6.0f}, size, Style::Secondary, "Restart", [this] { Do([this] { Retry(); }); },
        Icon::Retry);
    kit->MakeButton(
        card, "Levels", {0.0f, 70.0f}, size, Style::Secondary, "Levels", [this] { Do([this] { ShowLevels(); }); },
        Icon::Grid);
    kit->MakeButton(
        card, "Sound", {0.0f, 146.0f}, size, Style::Secondary, progress.SoundOn() ? "Sound on" : "Sound off",
        [this] { Do([this] { ToggleSound(); }); }, progress.SoundOn() ? Icon::SoundOn : Icon::SoundOff);
}

void GameFlow::BuildWinCard(SceneObject& root) {
    const float height = 338.0f;
    SceneObject& card = Card(root, height);
    const float w = std::min(kit->Width() - 32.0f, 508.0f);
    kit->Label(card, {0.0f, -128.0f}, "Level complete!", 38, UiPalette::gold);
    kit->Label(card, {0.0f, -84.0f}, levelName, 22, UiPalette::muted);
    if (lastWin) {
        kit->Label(card, {0.0f, -42.0f}, ResultText(lastWin->grains, lastWin->seconds), 28, UiPalette::paper);
        const SavedProgress::Recorded& recorded = lastWin->recorded;
        std::string best;
        if (recorded.first) {
            best = "First win!";
        } else if (recorded.fewerGrains || recorded.faster) {
            best = std::string("New best ") +
                   (recorded.fewerGrains && recorded.faster ? "grains and time"
                    : recorded.fewerGrains                  ? "grains"
                                                            : "time") +
                   " \xC2\xB7 " + ResultText(recorded.best.grains, recorded.best.seconds);
        } else {
            best = "Best: " + ResultText(recorded.best.grains, recorded.best.seconds);
        }
        kit->Label(card, {0.0f, -4.0f}, best, 18,
                   recorded.first || recorded.fewerGrains || recorded.faster ? UiPalette::gold : UiPalette::muted);
    }
    kit->MakeButton(
        card, "Next", {0.0f, 62.0f}, {w - 40.0f, 70.0f}, Style::Primary, "Next", [this] { Do([this] { Next(); }); },
        Icon::Play);
    const float half = (w - 52.0f) * 0.5f;
    kit->MakeButton(
        card, "Retry", {-(half + 12.0f) * 0.5f, 136.0f}, {half, 60.0f}, Style::Secondary, "Retry",
        [this] { Do([this] { Retry(); }); }, Icon::Retry);
    kit->MakeButton(
        card, "Levels", {(half + 12.0f) * 0.5f, 136.0f}, {half, 60.0f}, Style::Secondary, "Levels",
        [this] { Do([this] { ShowLevels(); }); }, Icon::Grid);
}

void GameFlow::BuildLoseCard(SceneObject& root) {
    const float height = 262.0f;
    SceneObject& card = Card(root, height);
    const float w = std::min(kit->Width() - 32.0f, 508.0f);
    kit->Label(card, {0.0f, -92.0f}, "Try again", 38, UiPalette::ember);
    kit->Label(card, {0.0f, -50.0f}, lastFire ? "The fire went out at the ring." : "The fire never caught.", 20,
               UiPalette::muted);
    kit->MakeButton(
        card, "Retry", {0.0f, 14.0f}, {w - 40.0f, 70.0f}, Style::Primary, "Retry", [this] { Do([this] { Retry(); }); },
        Icon::Retry);
    const bool hint = HintAvailable();
    const float half = (w - 52.0f) * 0.5f;
    kit->MakeButton(
        card, "Levels", {hint ? (half + 12.0f) * 0.5f : 0.0f, 88.0f}, {hint ? half : w - 40.0f, 60.0f},
        Style::Secondary, "Levels", [this] { Do([this] { ShowLevels(); }); }, Icon::Grid);
    if (hint) {
        kit->MakeButton(
            card, "Show hint", {-(half + 12.0f) * 0.5f, 88.0f}, {half, 60.0f}, Style::Secondary, "Hint",
            [this] {
                Do([this] {
                    Retry();
                    ghostOn = true;
                    ghostTime = 0;
                    BuildHud();
                });
            },
            Icon::Bulb);
    }
}

void GameFlow::BuildPackEnd(SceneObject& root) {
    const float w = kit->Width();
    const float h = kit->Height();
    kit->Panel(root, {w * 0.5f, h * 0.5f}, {w, h}, UiPalette::scrim);
    const float panelH = 440.0f;
    SceneObject& card = kit->Group(root, "Card", {w * 0.5f, h - 40.0f - panelH * 0.5f});
    SceneObject& glow = kit->Group(card, "Glow", {0.0f, -panelH * 0.5f});
    kit->Picture(
        glow, {0.0f, 0.0f}, {300.0f, 300.0f}, "glow 128", [] { return UiPictures::Glow(128); },
        UiColor(0xFFB347, 0.55f));
    packGlow = &glow;
    const float cardW = std::min(w - 32.0f, 460.0f);
    kit->Panel(card, {0.0f, 0.0f}, {cardW + 4.0f, panelH + 4.0f}, UiPalette::panelEdge, 30.0f);
    kit->Panel(card, {0.0f, 0.0f}, {cardW, panelH}, UiPalette::panel, 28.0f);
    kit->Label(card, {0.0f, -168.0f}, "Pack complete!", 40, UiPalette::gold);
    const int count = LevelCount();
    long long grains = 0;
    double seconds = 0;
    for (int i = 0; i < count; ++i) {
        if (const std::optional<SavedProgress::Best> best = progress.BestOf(LevelName(i))) {
            grains += best->grains;
            seconds += best->seconds;
        }
    }
    kit->Label(card, {0.0f, -110.0f},
               std::to_string(CompletedCount()) + " of " + std::to_string(count) + " levels completed", 22,
               UiPalette::paper);
    kit->Label(card, {0.0f, -62.0f}, "Total grains (best): " + Thousands(grains), 22, UiPalette::paper);
    char time[48];
    std::snprintf(time, sizeof(time), "Total time (best): %d:%04.1f", static_cast<int>(seconds) / 60,
                  std::fmod(seconds, 60.0));
    kit->Label(card, {0.0f, -24.0f}, time, 18, UiPalette::muted);
    kit->Label(card, {0.0f, 18.0f}, "The levels start over from here.", 18, UiPalette::muted);
    kit->MakeButton(
        card, "Play on", {0.0f, 92.0f}, {cardW - 60.0f, 70.0f}, Style::Primary, "Play on",
        [this] {
            Do([this] {
                if (GameController* g = game.Get();
                    g != nullptr && (g->State() == State::Win || g->State() == State::Lose)) {
                    g->SkipScreenSaver();
                }
                Show(Screen::Playing);
            });
        },
        Icon::Play);
    kit->MakeButton(
        card, "Levels", {0.0f, 170.0f}, {cardW - 60.0f, 60.0f}, Style::Secondary, "Levels",
        [this] { Do([this] { ShowLevels(); }); }, Icon::Grid);
}

void GameFlow::BuildHud() {
    if (SceneObject* old = hud.Get()) {
        kit->Remove(*old);
    }
    hud = Ref<SceneObject>();
    hudLabel = Ref<Text>();
    const GameController* g = game.Get();
    if (!started || g == nullptr || screen == Screen::Title || screen == Screen::Levels) {
        return;
    }
    const float w = kit->Width();
    const float h = kit->Height();
    // Drawn first, so that everything the flow shows lies over it.
    SceneObject& bar = kit->Group(kit->Root(), "Hud", {0.0f, 0.0f});
    bar.GetTransform().SetSiblingIndex(0);
    hud = &bar;
    std::string label = g->levelLabel ? g->levelLabel->text : std::string();
    if (!g->debugMode && !levelName.empty()) {
        label += (label.empty() ? "" : " \xC2\xB7 ") + levelName;
    }
    if (!label.empty()) {
        const float width = std::min(w - 40.0f, static_cast<float>(label.size()) * 20.0f * 0.55f + 44.0f);
        kit->Panel(bar, {w * 0.5f, 38.0f}, {width, 44.0f}, UiColor(0x0B1117, 0.78f), 22.0f);
        hudLabel = &kit->Label(bar, {w * 0.5f, 38.0f}, label, 20, UiPalette::paper);
    }
    kit->MakeButton(
        bar, "Pause", {w - 48.0f, h - 48.0f}, {UiPalette::smallButton, UiPalette::smallButton}, Style::Quiet, "",
        [this] { Do([this] { Pause(); }); }, Icon::Pause);
    if (HintAvailable() && (g->State() == State::Prepare || g->State() == State::Init)) {
        kit->MakeButton(
            bar, "Hint", {84.0f, h - 48.0f}, {128.0f, UiPalette::smallButton}, ghostOn ? Style::Primary : Style::Quiet,
            ghostOn ? "Hide" : "Hint", [this] { Do([this] { ToggleHint(); }); }, Icon::Bulb);
    }
}

void GameFlow::ShowIntro() {
    if (SceneObject* old = intro.Get()) {
        kit->Remove(*old);
    }
    intro = Ref<SceneObject>();
    const GameController* g = game.Get();
    if (g == nullptr || g->State() != State::Prepare || levelName.empty()) {
        return;
    }
    const std::string hint = UiKit::Wrap(LevelHint(levelIndex), 40);
    const int lines = hint.empty() ? 0 : static_cast<int>(std::count(hint.begin(), hint.end(), '\n')) + 1;
    const float height = 70.0f + static_cast<float>(lines) * 26.0f + (lines > 0 ? 14.0f : 0.0f);
    const float w = std::min(kit->Width() - 40.0f, 480.0f);
    SceneObject& panel = kit->Group(kit->Root(), "Intro", {kit->Width() * 0.5f, 84.0f + height * 0.5f});
    panel.GetTransform().SetSiblingIndex(hud ? 1 : 0);
    intro = &panel;
    kit->Panel(panel, {0.0f, 0.0f}, {w, height}, UiPalette::panel, 22.0f);
    kit->Label(panel, {0.0f, -height * 0.5f + 32.0f}, levelName, 30, UiPalette::gold);
    if (lines > 0) {
        kit->Label(panel, {0.0f, -height * 0.5f + 76.0f + static_cast<float>(lines - 1) * 11.7f}, hint, 20,
                   UiPalette::paper);
    }
    motion.Appear(panel, 0.32f, 0.86f, 0.05f);
}

void GameFlow::HideIntro() {
    if (SceneObject* shown = intro.Get()) {
        intro = Ref<SceneObject>();
        motion.Leave(*shown, 0.22f, [this](SceneObject& gone) { kit->Remove(gone); });
    }
}

std::optional<Vector2> GameFlow::OnCanvas(Vector3 world) const {
    const Camera* camera = Camera::Main();
    if (camera == nullptr || camera->pixelWidth <= 0 || camera->pixelHeight <= 0) {
        return std::nullopt;
    }
    const Vector3 screenPoint = camera->WorldToScreenPoint(world);
    return Vector2(screenPoint.x / static_cast<float>(camera->pixelWidth) * kit->Width(),
                   kit->Height() - screenPoint.y / static_cast<float>(camera->pixelHeight) * kit->Height());
}

float GameFlow::PointsAcross(Vector3 at, float distance) const {
    const std::optional<Vector2> a = OnCanvas(at);
    const std::optional<Vector2> b = OnCanvas(at + Vector3(distance, 0.0f, 0.0f));
    return a && b ? Vector2::Distance(*a, *b) : 0.0f;
}

void GameFlow::PlaceWorldMarks() {
    if (SceneObject* old = marks.Get()) {
        kit->Remove(*old);
    }
    marks = Ref<SceneObject>();
    ghostMarks.clear();
    const GameController* g = game.Get();
    if (g == nullptr || !started) {
        return;
    }
    const bool showGhost = ghostOn && ghost && g->State() == State::Prepare;
    const bool showFire = screen == Screen::LoseCard && lastFire.has_value();
    if (!showGhost && !showFire) {
        return;
    }
    SceneObject& group = kit->Group(kit->Root(), "Marks", {0.0f, 0.0f});
    group.GetTransform().SetSiblingIndex(0);
    marks = &group;
    const float height = g->playerController ? g->playerController->targetY : 0.0f;
    if (showGhost) {
        ghost->MarksAt(ghostTime, ghostMarks);
        const float powderRange = g->powderController ? std::max(g->powderController->spawnRange, 0.2f) : 0.6f;
        for (const HintGhost::Mark& mark : ghostMarks) {
            const Vector3 at(mark.position.x, height, mark.position.z);
            const std::optional<Vector2> p = OnCanvas(at);
            if (!p) {
                continue;
            }
            if (mark.tap) {
                const float size = PointsAcross(at, 1.0f) * (0.6f + 0.9f * mark.grow);
                kit->Picture(
                       group, *p, {size, size}, "ring 96", [] { return UiPictures::Ring(96, 8); },
                       Color(UiPalette::ghost.r, UiPalette::ghost.g, UiPalette::ghost.b, mark.alpha * 0.9f))
                    .GetSceneObject()
                    .SetName("Mark");
                continue;
            }
            const float size = std::max(PointsAcross(at, powderRange * 0.8f), 6.0f);
            kit->Picture(
                   group, *p, {size, size}, "glow 64", [] { return UiPictures::Glow(64); },
                   Color(UiPalette::ghost.r, UiPalette::ghost.g, UiPalette::ghost.b, mark.alpha * 0.55f))
                .GetSceneObject()
                .SetName("Mark");
        }
    }
    if (showFire) {
        const Vector3 at(lastFire->x, height, lastFire->z);
        if (const std::optional<Vector2> p = OnCanvas(at)) {
            const float pulse = 0.5f + 0.5f * std::sin(clock * 4.0f);
            const float size = std::max(PointsAcross(at, 1.2f), 24.0f) * (1.0f + 0.15f * pulse);
            kit->Picture(
                   group, *p, {size, size}, "ring 96", [] { return UiPictures::Ring(96, 8); },
                   Color(UiPalette::ember.r, UiPalette::ember.g, UiPalette::ember.b, 0.65f + 0.35f * pulse))
                .GetSceneObject()
                .SetName("Mark");
        }
    }
}

} // namespace powder
