#include "app/RenderCommand.h"

#include "app/AuthorLines.h"
#include "app/Command.h"
#include "app/CommandOptions.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/render/CameraFit.h"
#include "engine/render/FontText.h"
#include "engine/render/HeadlessGl.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/PngFile.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/CanvasRenderer.h"
#include "game/AllTypes.h"
#include "game/GameSession.h"
#include "game/LivePointerInput.h"
#include "game/ReplayInput.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace powder {

namespace {

// The whole text must be a number: "12a", an empty text and a leading space all fail. `out` may
// still have been changed by a failure such as "12a", so the callers parse into locals.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// Keeps empty parts, so "1::3" gives "1", "" and "3", and the empty one then fails as a number.
// The parts are views into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // The end of the text closes the last part; testing it first keeps the index from reading
        // past the end.
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

} // namespace

bool ParseFrameRange(const std::string& text, RenderOptions& options) {
    const std::vector<std::string_view> parts = Split(text, ':');
    if (parts.size() != 2 && parts.size() != 3) {
        return false;
    }
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t step = 1;
    if (!ParseNumber(parts[0], first) || !ParseNumber(parts[1], last) || last < first || last > maxRenderFrame) {
        return false;
    }
    if (parts.size() == 3 && (!ParseNumber(parts[2], step) || step == 0 || step > maxRenderFrame)) {
        return false;
    }
    options.first = first;
    options.last = last;
    options.step = step;
    return true;
}

bool ParseSize(const std::string& text, RenderOptions& options) {
    const std::vector<std::string_view> parts = Split(text, 'x');
    int w = 0;
    int h = 0;
    if (parts.size() != 2 || !ParseNumber(parts[0], w) || !ParseNumber(parts[1], h) || w <= 0 || h <= 0 || w > 8192 ||
        h > 8192) {
        return false;
    }
    options.width = w;
    options.height = h;
    return true;
}

int RenderFrames(const RenderOptions& options, std::ostream& out, std::ostream& err) {
    HeadlessGl gl;
    if (!gl.Ok()) {
        err << "powder render: no headless OpenGL context: " << gl.Error() << "\n";
        return 1;
    }
    FontText text;
    if (!text.Ok()) {
        err << "powder render: labels left out: " << text.Error() << "\n";
    }
    RegisterAllTypes();
    GameSessionDef def;
    def.scene = options.scene;
    if (options.level) {
        def.levels.push_back(*options.level);
    }
    std::unique_ptr<PlayerInput> input;
    if (options.replay) {
        input = std::make_unique<ReplayInput>(*options.replay);
    } else {
        input = std::make_unique<LivePointerInput>();
    }
    GameSession session(std::move(def), std::move(input));
    Engine& engine = session.GetEngine();
    const Engine::Scope use(engine);
    OffscreenTarget target(options.width, options.height);
    SceneRenderer renderer;
    CanvasRenderer canvases;
    renderer.AddPass(canvases);
    renderer.SetAssetsRoot(engine.Assets().Root());
    renderer.SetTarget(options.width, options.height, target.Framebuffer());
    renderer.SetTextRasterizer(text.Ok() ? &text : nullptr);
    if (const std::string problem = session.Load(); !problem.empty()) {
        err << "powder render: " << problem << "\n";
        return 1;
    }
    if (session.Game() == nullptr && (options.level || options.replay)) {
        err << "powder render: " << options.scene
            << ": expected a GameController and a PlayerController to play levels or recordings\n";
        return 1;
    }
    // Only once the level loads, so that a mistyped command leaves no empty folder behind.
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (ec) {
        err << "powder render: cannot make the folder " << options.outDir << ": " << ec.message() << "\n";
        return 1;
    }
    // The lines go in at the render point, before the renderer draws them.
    AuthorLines lines(engine);
    lines.on = options.debug;
    renderer.debugLines = options.debug;
    engine.AddSystem(lines);
    engine.AddSystem(renderer);
    auto write = [&](std::uint64_t frame) {
        char name[32];
        std::snprintf(name, sizeof(name), "frame_%06llu.png", static_cast<unsigned long long>(frame));
        const std::filesystem::path file = std::filesystem::path(options.outDir) / name;
        const std::string problem = WritePng(file, target.Width(), target.Height(), target.ReadPixels());
        if (!problem.empty()) {
            err << "powder render: " << problem << "\n";
            return false;
        }
        out << file.string() << "\n";
        return true;
    };
    // The cameras framed for the picture's shape, as the window frames them for its own.
    CameraFit fit;
    const auto play = [&] {
        // Frame 0 is the scene as loaded, before any frame has run.
        fit.Apply(engine.GetScene(), options.width, options.height);
        if (options.first == 0) {
            if (options.debug) {
                AuthorLines::Draw(engine);
            }
            renderer.Render();
            if (!write(0)) {
                return 1;
            }
        }
        for (std::uint64_t frame = 1; frame <= options.last; ++frame) {
            fit.Apply(engine.GetScene(), options.width, options.height);
            session.RunFrame(session.NextFrameLength(options.frameLength));
            if (frame >= options.first && (frame - options.first) % options.step == 0 && !write(frame)) {
                return 1;
            }
        }
        return 0;
    };
    const int status = play();
    engine.RemoveSystem(renderer);
    engine.RemoveSystem(lines);
    return status;
}

namespace {

/// What `powder render` reads from its command line.
struct RenderArguments {
    RenderOptions options;
    std::string frameRange;
    std::string size;
    std::string level;
    std::string replay;
};

CommandRun DefineRender(CLI::App& command) {
    auto args = std::make_shared<RenderArguments>();
    command.add_option("level", args->level, "the level file to play (default: the scene's first level)")
        ->check(NonEmpty("a level file"));
    command.add_option("--replay", args->replay, "a recording replayed as the player's input (default: no input)")
        ->check(NonEmpty("a recording file"));
    command.add_option("--scene", args->options.scene, "the scene file played, under the assets folder")
        ->capture_default_str();
    command
        .add_option("--frames", args->frameRange,
                    "frames A to B, every STEP-th (A:B or A:B:STEP; frame 0 is the scene before its first frame)")
        ->required()
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                RenderOptions probe;
                return ParseFrameRange(text, probe)
                           ? std::string()
                           : Quoted(text) + " is not A:B or A:B:STEP with A <= B <= " + std::to_string(maxRenderFrame) +
                                 " and STEP from 1 to " + std::to_string(maxRenderFrame);
            },
            ""));
    command.add_option("--out", args->options.outDir, "the folder the PNG files go to (made when missing)")
        ->required()
        ->check(NonEmpty("a folder"));
    command.add_option("--size", args->size, "picture size in pixels, WxH (each 1 to 8192; default 540x960)")
        ->check(PictureSize());
    command.add_flag("--debug", args->options.debug,
                     "draw the overlay of play --debug over every frame: the field's bounds, the triggers' reaches, "
                     "the wiring between mechanisms and the colliders");
    return [args](std::ostream& out, std::ostream& err) {
        RenderOptions options = args->options;
        ParseFrameRange(args->frameRange, options);
        if (!args->level.empty()) {
            options.level = args->level;
        }
        if (!args->replay.empty()) {
            options.replay = args->replay;
        }
        if (!args->size.empty()) {
            ParseSize(args->size, options);
        }
        return RenderFrames(options, out, err);
    };
}

} // namespace

Command RenderCommand() {
    return {"render", "Plays a level headless, as 'run' plays it, and writes chosen frames as PNG files.",
            DefineRender};
}

} // namespace powder
