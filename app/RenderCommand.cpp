#include "app/RenderCommand.h"

#include "app/AllTypes.h"
#include "app/FontText.h"
#include "app/GameSession.h"
#include "app/HeadlessGl.h"
#include "app/PngFile.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SettingsStore.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/CanvasRenderer.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace powder {

namespace {

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

/// A store file name of its own in the temporary folder, removed with this.
struct ThrowawayStore {
    ThrowawayStore()
        : path(std::filesystem::temp_directory_path() / ("powder-render-" + std::to_string(::getpid()) + ".json")) {}
    ~ThrowawayStore() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    ThrowawayStore(const ThrowawayStore&) = delete;
    ThrowawayStore& operator=(const ThrowawayStore&) = delete;

    std::filesystem::path path;
};

} // namespace

bool ParseFrameRange(const std::string& text, RenderOptions& options) {
    const std::vector<std::string_view> parts = Split(text, ':');
    if (parts.size() != 2 && parts.size() != 3) {
        return false;
    }
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t step = 1;
    if (!ParseNumber(parts[0], first) || !ParseNumber(parts[1], last) || last < first) {
        return false;
    }
    if (parts.size() == 3 && (!ParseNumber(parts[2], step) || step == 0)) {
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
    const ThrowawayStore store;
    Engine engine;
    const Engine::Scope scope(engine);
    engine.SetSettings(std::make_unique<SettingsStore>(store.path));
    OffscreenTarget target(options.width, options.height);
    SceneRenderer renderer;
    CanvasRenderer canvases;
    renderer.AddPass(canvases);
    renderer.SetAssetsRoot(engine.Assets().Root());
    renderer.SetTarget(options.width, options.height, target.Framebuffer());
    renderer.SetTextRasterizer(text.Ok() ? &text : nullptr);
    GameSession session;
    GameSessionOptions load;
    load.scene = options.scene;
    if (options.level) {
        load.levels.push_back(*options.level);
    }
    load.replay = options.replay;
    if (const std::string problem = session.Load(engine, load); !problem.empty()) {
        err << "powder render: " << problem << "\n";
        return 1;
    }
    // Only once the level loads, so that a mistyped command leaves no empty folder behind.
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (ec) {
        err << "powder render: cannot make the folder " << options.outDir << ": " << ec.message() << "\n";
        return 1;
    }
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
    const auto play = [&] {
        // Frame 0 is the scene as loaded, before any frame has run.
        if (options.first == 0) {
            renderer.Render();
            if (!write(0)) {
                return 1;
            }
        }
        for (std::uint64_t frame = 1; frame <= options.last; ++frame) {
            session.RunFrame(session.NextFrameLength(options.frameLength));
            if (frame >= options.first && (frame - options.first) % options.step == 0 && !write(frame)) {
                return 1;
            }
        }
        return 0;
    };
    const int status = play();
    engine.RemoveSystem(renderer);
    return status;
}

} // namespace powder
