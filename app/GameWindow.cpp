#include "app/GameWindow.h"

#include "app/AuthorLines.h"
#include "app/GameRunner.h"
#include "app/GlWindow.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SettingsStore.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/PngFile.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Button.h"
#include "game/AllTypes.h"
#include "game/GameController.h"
#include "game/LivePointerInput.h"
#include "game/ReplayInput.h"
#include "powder/Powder.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <unistd.h>
#include <vector>

namespace powder {

namespace {

SDL_Window* AsWindow(void* w) {
    return static_cast<SDL_Window*>(w);
}

/// Adds the last physics step's cost at every fixed step, so the overlay can tell physics from the rest.
class PhysicsMeter final : public EngineSystem {
public:
    PhysicsMeter(Engine& engine, double& seconds) : engine(engine), seconds(seconds) {}
    // LastStep covers one step, and a frame may run several or none, so the costs are summed;
    // Frame sets the sum back to zero before it runs the engine.
    void FixedStep(float) override { seconds += engine.Physics().LastStep().TotalSeconds(); }

private:
    Engine& engine;
    double& seconds;
};

} // namespace

GameWindow::GameWindow(PlayOptions playOptions) : options(std::move(playOptions)) {
    error = OpenGlWindow("Powder", options.width, options.height, window, context);
    if (!error.empty()) {
        return;
    }
    text = std::make_unique<FontText>();
    RegisterAllTypes();
    renderer = std::make_unique<SceneRenderer>();
    renderer->SetTextRasterizer(text->Ok() ? text.get() : nullptr);
    if (!options.settings && !options.levels.empty()) {
        // In memory alone: no file to leave behind, and no temporary folder needed.
        throwawayStore = std::make_shared<SettingsStore>(std::filesystem::path());
    }
    StartSession();
}

GameWindow::~GameWindow() {
    // The engine's scene may hold what the renderer drew; both go while the context is still current.
    EndSession();
    renderer.reset();
    text.reset();
    if (context != nullptr) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    }
    if (window != nullptr) {
        SDL_DestroyWindow(AsWindow(window));
    }
    SDL_Quit();
}

// The window's size is in the units of mouse positions, the drawable's in pixels. On a
// high-density display they differ: a window of 800 by 600 may have a drawable of 1600 by 1200.
void GameWindow::Sizes(int& windowWidth, int& windowHeight, int& drawableWidth, int& drawableHeight) const {
    SDL_GetWindowSize(AsWindow(window), &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(AsWindow(window), &drawableWidth, &drawableHeight);
}

const char* GameWindow::KeysHelp() {
    return "Drag to lay powder, tap the detonator to light it.\n"
           "Space pause menu, N one step while paused, 1 2 4 speed, R restart, F3 overlay, F5 reload the levels, "
           "F12 screenshot; with --debug Page Up and Page Down for the previous and next level.\n";
}

bool GameWindow::StartSession() {
    EndSession();
    error.clear();
    GameSessionDef def;
    def.scene = options.scene;
    def.levels = options.levels;
    def.debug = options.debug;
    if (throwawayStore) {
        def.store = throwawayStore;
    } else if (options.settings) {
        def.settings = *options.settings;
    } else {
        def.playersStore = true;
    }
    def.analyticsLog = options.analyticsLog;
    std::unique_ptr<PlayerInput> input;
    if (options.replay) {
        input = std::make_unique<ReplayInput>(*options.replay);
    } else {
        input = std::make_unique<LivePointerInput>();
    }
    session = std::make_unique<GameSession>(std::move(def), std::move(input));
    Engine& engine = session->GetEngine();
    const Engine::Scope use(engine);
    renderer->SetAssetsRoot(engine.Assets().Root());
    pointer = &engine.Input().SetSource(std::make_unique<SdlPointer>());
    session->AttemptEnded.AddForever([this](const AttemptReport& report) { WriteRecording(report); });
    if (std::string problem = session->Load(); !problem.empty()) {
        error = problem;
        return false;
    }
    if (session->Game() == nullptr && (!options.levels.empty() || options.replay)) {
        error = options.scene + ": expected a GameController and a PlayerController to play levels or recordings";
        return false;
    }
    // Made now, so that it is a system before the meter and is never added while systems are walked.
    engine.Physics();
    meter = std::make_unique<PhysicsMeter>(engine, physicsSeconds);
    engine.AddSystem(*meter);
    authorLines = std::make_unique<AuthorLines>(engine);
    engine.AddSystem(*authorLines);
    engine.AddSystem(*renderer);
    GameFlowDef flowDef;
    // The title greets the player once; a reload (F5) goes back into play.
    flowDef.title = options.title && options.levels.empty() && !options.replay && sessionsStarted == 0;
    ++sessionsStarted;
    flow = std::make_unique<GameFlow>(*session, flowDef);
    renderer->AddPass(flow->Pass());
    audio = std::make_unique<SdlAudioDevice>(flow->Mixer());
    if (!audio->IsOpen()) {
        std::fprintf(stderr, "powder play: silent: %s\n", audio->Describe().c_str());
    }
    return true;
}

void GameWindow::DrawFrames(bool draw) {
    if (!session || !renderer) {
        return;
    }
    Engine& engine = session->GetEngine();
    engine.RemoveSystem(*renderer);
    if (draw) {
        engine.AddSystem(*renderer);
    }
}

void GameWindow::EndSession() {
    if (!session) {
        return;
    }
    Engine& engine = session->GetEngine();
    const Engine::Scope use(engine);
    // The sound stops first, then the screens around the game go, before the game itself.
    audio.reset();
    if (flow) {
        renderer->RemovePass(flow->Pass());
        flow.reset();
    }
    session->End();
    attemptsBefore += session->Attempt();
    engine.Settings().Save();
    for (EngineSystem* system : {static_cast<EngineSystem*>(renderer.get()), meter.get(), authorLines.get()}) {
        if (system != nullptr) {
            engine.RemoveSystem(*system);
        }
    }
    pointer = nullptr;
    session.reset();
    meter.reset();
    authorLines.reset();
}

void GameWindow::Reload() {
    // A level file with a mistake leaves the running game as it is.
    if (const std::string problem = GameSession::CheckLevels(options.levels); !problem.empty()) {
        std::fprintf(stderr, "powder play: %s\n", problem.c_str());
        return;
    }
    // By now the old session is gone. If the new one fails, for example because the scene no
    // longer loads, there is nothing left to play, so the window closes and Run returns 1.
    if (!StartSession()) {
        std::fprintf(stderr, "powder play: %s\n", error.c_str());
        quit = true;
    }
}

void GameWindow::WriteRecording(const AttemptReport& report) {
    // Attempt 0: the game never began one, so nothing was played.
    if (!options.record || report.attempt == 0) {
        return;
    }
    const std::filesystem::path file =
        AttemptRecordingPath(*options.record, report.level, attemptsBefore + report.attempt);
    if (const std::optional<DataError> problem = report.WriteRecording(file)) {
        std::fprintf(stderr, "powder play: cannot write the recording: %s\n", problem->Message().c_str());
        return;
    }
    recordings.push_back(file);
    std::printf("recording: %s\n", file.string().c_str());
    std::fflush(stdout);
}

void GameWindow::RunFrames(float dt) {
    if (options.replay) {
        // A replay runs the frames it was recorded with, `speed` of them for each shown.
        for (int i = 0; i < speed; ++i) {
            session->RunFrame(session->NextFrameLength(dt));
        }
    } else {
        session->RunFrame(dt * static_cast<float>(speed));
    }
}

// Takes XDG_PICTURES_DIR if it names a folder, then Pictures under HOME, then the current folder.
// The error_code overloads turn an unreadable path into a "no" instead of an exception.
std::filesystem::path GameWindow::PicturesFolder() {
    std::error_code ec;
    if (const char* own = std::getenv("XDG_PICTURES_DIR"); own != nullptr && std::filesystem::is_directory(own, ec)) {
        return own;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr) {
        const std::filesystem::path pictures = std::filesystem::path(home) / "Pictures";
        if (std::filesystem::is_directory(pictures, ec)) {
            return pictures;
        }
    }
    return std::filesystem::current_path(ec);
}

void GameWindow::Screenshot() {
    int w = 0;
    int h = 0;
    const std::vector<std::uint8_t> rgba = ReadBackBuffer(window, w, h);
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", std::localtime(&now));
    const std::filesystem::path file =
        PicturesFolder() / ("powder-" + std::string(stamp) + "-" + std::to_string(++screenshots) + ".png");
    const std::string problem = WritePng(file, w, h, rgba);
    if (!problem.empty()) {
        std::fprintf(stderr, "powder play: %s\n", problem.c_str());
        return;
    }
    lastScreenshot = file;
    std::printf("screenshot: %s\n", file.string().c_str());
    std::fflush(stdout);
}

void GameWindow::SetPaused(bool value) {
    if (session && value != applicationPaused) {
        applicationPaused = value;
        session->GetEngine().RaiseApplicationPause(value);
    }
}

void GameWindow::HandleKey(int key) {
    switch (key) {
    case SDLK_SPACE:
        flow->TogglePause();
        break;
    case SDLK_n:
        if (flow->Current() == GameFlow::Screen::Paused) {
            stepOnce = true;
        }
        break;
    case SDLK_1:
        speed = 1;
        break;
    case SDLK_2:
        speed = 2;
        break;
    case SDLK_4:
        speed = 4;
        break;
    case SDLK_r:
        if (Game() != nullptr) {
            flow->Restart();
        } else {
            Reload();
        }
        break;
    case SDLK_F5:
        Reload();
        break;
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
        if (GameController* game = Game(); game != nullptr && options.debug) {
            Button* button = (key == SDLK_PAGEUP ? game->previousLevelButton : game->nextLevelButton).Get();
            if (button != nullptr) {
                button->Click();
            }
        }
        break;
    case SDLK_F3:
        overlay = !overlay;
        break;
    case SDLK_F12:
        // The next frame is drawn first, then read back before it is shown.
        stepScreenshot = true;
        break;
    default:
        break;
    }
}

const std::vector<std::string>& GameWindow::OverlayLines() const {
    // Returned by reference, so the empty list for a window without a renderer has to be static.
    static const std::vector<std::string> none;
    return renderer ? renderer->overlay : none;
}

void GameWindow::UpdateOverlay(double frameSeconds, double renderSeconds) {
    renderer->debugLines = overlay && options.debug;
    static_cast<AuthorLines&>(*authorLines).on = renderer->debugLines;
    renderer->overlay.clear();
    if (!overlay) {
        return;
    }

    averageFrame = averageFrame * 0.9 + frameSeconds * 0.1;
    char line[160];
    std::snprintf(line, sizeof(line), "%.0f fps%s%s", averageFrame > 0.0 ? 1.0 / averageFrame : 0.0,
                  Paused() ? "  paused" : "", speed != 1 ? (speed == 2 ? "  x2" : "  x4") : "");
    renderer->overlay.push_back(line);
    const double logic = std::max(0.0, frameSeconds - renderSeconds - physicsSeconds);
    // One phase a line: a narrow column at the left leaves the level's label at the top in view.
    const std::pair<const char*, double> phases[] = {
        {"physics", physicsSeconds}, {"logic", logic}, {"render", renderSeconds}};
    for (const auto& [phase, seconds] : phases) {
        std::snprintf(line, sizeof(line), "%s %.2f ms", phase, seconds * 1000.0);
        renderer->overlay.push_back(line);
    }
    std::snprintf(line, sizeof(line), "grains %zu", session->GetEngine().FindObjectsOfType<Powder>().size());
    renderer->overlay.push_back(line);
}

bool GameWindow::Frame(float dt) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // What keys and buttons set off is the engine's work; a reload may replace the engine on the way.
        std::optional<Engine::Scope> use;
        if (session) {
            use.emplace(session->GetEngine());
        }
        switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat == 0) {
                HandleKey(event.key.keysym.sym);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                SetPaused(true);
                if (flow) {
                    flow->Pause();
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                SetPaused(false);
                break;
            case SDL_WINDOWEVENT_CLOSE:
                quit = true;
                break;
            default:
                break;
            }
            break;
        default:
            if (pointer == nullptr) {
                break;
            }
            if (const std::optional<PointerEvent> e = pointer->Translate(event)) {
                // A press on a button, and a press while a screen covers the board, never reach the game.
                if (!flow || flow->Route(*e) == GameFlow::Target::Game) {
                    pointer->Push(*e);
                }
            }
            break;
        }
    }
    if (quit || !session || !flow) {
        SetPaused(true);
        return false;
    }
    const Engine::Scope use(session->GetEngine());
    int windowW = 0;
    int windowH = 0;
    int drawableW = 0;
    int drawableH = 0;
    Sizes(windowW, windowH, drawableW, drawableH);
    pointer->SetSizes(windowW, windowH, drawableW, drawableH);
    renderer->SetTarget(drawableW, drawableH, 0);
    Engine& engine = session->GetEngine();
    fit.Apply(engine.GetScene(), drawableW, drawableH);

    flow->SetScreen(drawableW, drawableH);
    flow->Update(dt);

    const auto start = std::chrono::steady_clock::now();
    physicsSeconds = 0;
    if (flow->GameRuns()) {
        RunFrames(dt);
    } else if (stepOnce) {
        // Exactly one fixed step's worth of time (a replay's next recorded frame).
        session->RunFrame(options.replay ? session->NextFrameLength(dt) : engine.FixedDeltaTime());
    } else {
        // The lines of the last frame run are still in the store, so they are not drawn again here.
        renderer->Render();
    }
    stepOnce = false;
    const double renderSeconds = renderer->Stats().renderSeconds;
    const double frameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    UpdateOverlay(frameSeconds, renderSeconds);
    if (stepScreenshot) {
        stepScreenshot = false;
        Screenshot();
    }
    SDL_GL_SwapWindow(AsWindow(window));
    return true;
}

int GameWindow::Run() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    float dt = 1.0f / 60.0f;
    while (true) {
        const auto frameStart = Clock::now();
        if (!Frame(dt)) {
            break;
        }
        const int rate = session->GetEngine().targetFrameRate > 0 ? session->GetEngine().targetFrameRate : 60;
        const auto period = std::chrono::duration<double>(1.0 / rate);
        const auto elapsed = Clock::now() - frameStart;
        if (elapsed < period) {
            SDL_Delay(static_cast<Uint32>(std::chrono::duration<double, std::milli>(period - elapsed).count()));
        }
        const auto now = Clock::now();
        dt = std::chrono::duration<float>(now - last).count();
        last = now;
    }
    return error.empty() ? 0 : 1;
}

} // namespace powder
