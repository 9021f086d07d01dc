#include "app/Command.h"
#include "app/CommandOptions.h"
#include "app/RenderCommand.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetsLocation.h"
#include "engine/assets/SettingsStore.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/FontText.h"
#include "engine/render/HeadlessGl.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/PngFile.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Engine.h"
#include "flow/GameFlow.h"
#include "flow/SavedProgress.h"
#include "game/AllTypes.h"
#include "game/GameController.h"
#include "game/GameSession.h"
#include "game/LivePointerInput.h"
#include "game/ReplayInput.h"
#include "mechanisms/Detonator.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace powder {

namespace {

namespace fs = std::filesystem;

/// One game with its screens, drawn headless: what the window hosts, with a scripted pointer and no window.
class ScreensHost {
public:
    ScreensHost(const fs::path& store, std::optional<fs::path> replay, bool title, int width, int height,
                FontText& text)
        : target(width, height) {
        GameSessionDef def;
        def.settings = store;
        std::unique_ptr<PlayerInput> input;
        if (replay) {
            input = std::make_unique<ReplayInput>(*replay);
        } else {
            input = std::make_unique<LivePointerInput>();
        }
        session = std::make_unique<GameSession>(std::move(def), std::move(input));
        Engine& engine = session->GetEngine();
        const Engine::Scope use(engine);
        renderer.SetAssetsRoot(engine.Assets().Root());
        renderer.SetTarget(width, height, target.Framebuffer());
        renderer.SetTextRasterizer(text.Ok() ? &text : nullptr);
        pointer = &engine.Input().SetSource(std::make_unique<ScriptedInputSource>());
        problem = session->Load();
        if (!problem.empty() || session->Game() == nullptr) {
            problem = problem.empty() ? "the game scene has no game" : problem;
            return;
        }
        GameFlowDef flowDef;
        flowDef.title = title;
        flow = std::make_unique<GameFlow>(*session, flowDef);
        renderer.AddPass(flow->Pass());
        flow->SetScreen(width, height);
        // Drawn only for the pictures; this first drawing gives the camera the picture's size.
        renderer.Render();
    }
    ~ScreensHost() {
        if (session) {
            const Engine::Scope use(session->GetEngine());
            if (flow) {
                renderer.RemovePass(flow->Pass());
                flow.reset();
            }
            session->End();
        }
    }
    ScreensHost(const ScreensHost&) = delete;
    ScreensHost& operator=(const ScreensHost&) = delete;

    const std::string& Problem() const { return problem; }
    GameFlow& Flow() { return *flow; }
    GameController& Game() { return *session->Game(); }

    /// Frames as the window runs them, the flow first, the game's frame when it runs; drawn only when a picture
    /// is taken.
    void Frames(int count, float length = 1.0f / 60.0f) {
        Engine& engine = session->GetEngine();
        const Engine::Scope use(engine);
        for (int i = 0; i < count; ++i) {
            flow->Update(length);
            if (flow->GameRuns()) {
                session->RunFrame(session->NextFrameLength(length));
            }
        }
    }
    /// Runs frames until `done` or `limit` of them.
    template <class Done>
    bool Until(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            Frames(1);
        }
        return done();
    }
    void Send(PointerEvent event) {
        const Engine::Scope use(session->GetEngine());
        if (flow->Route(event) == GameFlow::Target::Game) {
            pointer->Push(event);
        }
    }
    /// A tap on the named button; false when it is not shown.
    bool Press(const std::string& button) {
        const std::optional<Rect> rect = flow->ButtonRect(button);
        if (!rect) {
            return false;
        }
        const Vector2 at = rect->center();
        Send({PointerEvent::Kind::Press, at});
        Send({PointerEvent::Kind::Release, at});
        Frames(2);
        return true;
    }
    /// The screen point of a world point on the pointer's plane.
    Vector2 Screen(float x, float z) {
        const Engine::Scope use(session->GetEngine());
        const float y = Game().playerController ? Game().playerController->targetY : 0.0f;
        const Vector3 p = Camera::Main()->WorldToScreenPoint({x, y, z});
        return {p.x, p.y};
    }
    /// A finger down on the ground for a few fixed steps, then up.
    void TapWorld(float x, float z) {
        const float step = session->GetEngine().FixedDeltaTime() * 1.25f;
        Send({PointerEvent::Kind::Press, Screen(x, z)});
        Frames(2, step);
        Send({PointerEvent::Kind::Release, Screen(x, z)});
        Frames(2, step);
    }
    /// A drag over the ground from one point to another, one step a frame.
    void Drag(Vector2 from, Vector2 to, int steps, bool release = true) {
        for (int i = 0; i <= steps; ++i) {
            const Vector2 world = Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps));
            Send({i == 0 ? PointerEvent::Kind::Press : PointerEvent::Kind::Move, Screen(world.x, world.y)});
            Frames(1);
        }
        if (release) {
            Send({PointerEvent::Kind::Release, Screen(to.x, to.y)});
            Frames(1);
        }
    }
    Vector3 Detonator() { return Game().currentLevelController->GetDetonator()->GetTransform().Position(); }
    bool Write(const fs::path& file, std::ostream& err) {
        {
            const Engine::Scope use(session->GetEngine());
            renderer.Render();
        }
        const std::string failed = WritePng(file, target.Width(), target.Height(), target.ReadPixels());
        if (!failed.empty()) {
            err << "powder screens: " << failed << "\n";
            return false;
        }
        return true;
    }

private:
    OffscreenTarget target;
    SceneRenderer renderer;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<GameFlow> flow;
    ScriptedInputSource* pointer = nullptr;
    std::string problem;
};

struct ScreensOptions {
    std::string outDir;
    int width = 540;
    int height = 960;
};

/// A store as a player's would be some way into the pack: the first levels won, the queue on the next.
void SeedProgress(const fs::path& file, int won, const std::vector<std::string>& names) {
    SettingsStore store(file);
    SavedProgress progress(store);
    const int grains[] = {212, 348, 290, 455, 402, 388, 515, 300, 620, 430, 510, 470, 580, 640, 700};
    const double seconds[] = {5.8, 9.1, 7.4, 11.2, 10.3, 12.6, 14.9, 8.8, 16.2, 13.0, 15.5, 12.1, 17.8, 19.4, 9.6};
    for (int i = 0; i < won && i < static_cast<int>(names.size()); ++i) {
        store.SetString(SavedProgress::KeyOf(names[static_cast<std::size_t>(i)]),
                        SavedProgress::Text({grains[i % 15], seconds[i % 15]}));
    }
    store.SetInt("CurrentLevel", won);
    store.SetInt("GlobalLevel", won);
    store.SetInt("PrewLevel", won > 0 ? won - 1 : 0);
    store.Save();
}

int RenderScreens(const ScreensOptions& options, std::ostream& out, std::ostream& err) {
    HeadlessGl gl;
    if (!gl.Ok()) {
        err << "powder screens: no headless OpenGL context: " << gl.Error() << "\n";
        return 1;
    }
    FontText text;
    if (!text.Ok()) {
        err << "powder screens: labels left out: " << text.Error() << "\n";
    }
    RegisterAllTypes();
    std::error_code ec;
    fs::create_directories(options.outDir, ec);
    if (ec) {
        err << "powder screens: cannot make the folder " << options.outDir << ": " << ec.message() << "\n";
        return 1;
    }
    const fs::path folder = fs::temp_directory_path() / ("powder-screens-" + std::to_string(::getpid()));
    fs::create_directories(folder, ec);
    struct Cleanup {
        fs::path folder;
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } cleanup{folder};
    const fs::path out_dir(options.outDir);
    const auto shot = [&](ScreensHost& host, const char* name) {
        const fs::path file = out_dir / (std::string(name) + ".png");
        if (!host.Write(file, err)) {
            return false;
        }
        out << file.string() << "\n";
        return true;
    };
    const auto fail = [&](const std::string& what) {
        err << "powder screens: " << what << "\n";
        return 1;
    };
    const fs::path assets = FindAssetsRoot().value_or(fs::path("assets"));

    // The level names, in the queue's order, from a game that is only looked at.
    std::vector<std::string> names;
    {
        ScreensHost look(folder / "look.json", std::nullopt, true, options.width, options.height, text);
        if (!look.Problem().empty()) {
            return fail(look.Problem());
        }
        for (const Ref<LevelController>& level : look.Game().levelSettings->levels) {
            names.push_back(level ? level->GetSceneObject().Name() : std::string());
        }
    }

    // Title and level select, some way into the pack.
    {
        SeedProgress(folder / "title.json", 4, names);
        ScreensHost host(folder / "title.json", std::nullopt, true, options.width, options.height, text);
        host.Frames(40);
        if (!shot(host, "title") || !host.Press("Levels")) {
            return 1;
        }
        host.Frames(30);
        if (!shot(host, "levels") || !host.Press("Level 5")) {
            return 1;
        }
        host.Frames(40);
        if (!shot(host, "level-start")) {
            return 1;
        }
        // Two losses of the level, then its hint.
        for (int loss = 0; loss < 2; ++loss) {
            const Vector3 d = host.Detonator();
            host.TapWorld(d.x, d.z);
            if (!host.Until([&] { return host.Flow().Current() == GameFlow::Screen::LoseCard; }, 900)) {
                return fail("the level was not lost");
            }
            host.Frames(30);
            if (loss == 1 && !shot(host, "lose")) {
                return 1;
            }
            if (!host.Press("Retry")) {
                return fail("no Retry on the lose card");
            }
        }
        host.Frames(20);
        if (!host.Press("Hint")) {
            return fail("no Hint after two losses");
        }
        host.Frames(150);
        if (!shot(host, "hint") || !host.Press("Pause")) {
            return 1;
        }
        host.Frames(30);
        if (!shot(host, "pause")) {
            return 1;
        }
    }

    // A trail drawn, lit, and won.
    {
        SeedProgress(folder / "play.json", 0, names);
        ScreensHost host(folder / "play.json", std::nullopt, false, options.width, options.height, text);
        host.Frames(30);
        host.Drag({-2.6f, 0.0f}, {3.0f, 0.0f}, 40);
        const Vector3 d = host.Detonator();
        host.TapWorld(d.x, d.z);
        host.Frames(28);
        if (!shot(host, "playing")) {
            return 1;
        }
        if (!host.Until([&] { return host.Flow().Current() == GameFlow::Screen::WinCard; }, 900)) {
            return fail("the trail was not won");
        }
        host.Frames(40);
        if (!shot(host, "win")) {
            return 1;
        }
    }

    // The last level won by its own recording: the end of the pack.
    {
        const fs::path replay = assets / "recordings" / "fireworks_win.json";
        SeedProgress(folder / "end.json", static_cast<int>(names.size()) - 1, names);
        ScreensHost host(folder / "end.json", replay, false, options.width, options.height, text);
        if (!host.Until([&] { return host.Flow().Current() == GameFlow::Screen::WinCard; }, 3000)) {
            return fail("the last level was not won by its recording");
        }
        host.Frames(30);
        if (!host.Press("Next")) {
            return fail("no Next on the win card");
        }
        host.Frames(40);
        if (host.Flow().Current() != GameFlow::Screen::PackEnd || !shot(host, "pack-end")) {
            return fail("no card at the end of the pack");
        }
    }
    return 0;
}

CommandRun DefineScreens(CLI::App& command) {
    auto options = std::make_shared<ScreensOptions>();
    auto size = std::make_shared<std::string>();
    command.add_option("--out", options->outDir, "the folder the PNG files go to (made when missing)")->required();
    command.add_option("--size", *size, "picture size in pixels, WxH (each 1 to 8192; default 540x960)")
        ->check(PictureSize());
    return [options, size](std::ostream& out, std::ostream& err) {
        ScreensOptions chosen = *options;
        if (!size->empty()) {
            RenderOptions parsed;
            ParseSize(*size, parsed);
            chosen.width = parsed.width;
            chosen.height = parsed.height;
        }
        return RenderScreens(chosen, out, err);
    };
}

} // namespace

Command ScreensCommand() {
    return {"screens",
            "Plays through the game's screens headless (title, level select, a level's start, play, win and lose "
            "cards, the hint, pause, the end of the pack) and writes each as a PNG file.",
            DefineScreens};
}

} // namespace powder
