#include "web/BrowserGame.h"

#include "engine/assets/Json.h"
#include "engine/assets/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "flow/GameFlow.h"
#include "game/AnalyticsLog.h"
#include "game/GameController.h"
#include "game/GameSession.h"
#include "game/StateHash.h"
#include "game/StepHashProbe.h"
#include "mechanisms/Detonator.h"
#include "powder/Powder.h"

#include <charconv>
#include <cstdio>
#include <emscripten/emscripten.h>
#include <system_error>

namespace powder {

namespace {

/// Hands one line to the page's script.
EM_JS(void, PageLine, (const char* line), { Module.powderPage.line(UTF8ToString(line)); });
/// Writes the folder of saved files through to the browser's storage (IndexedDB), in the background.
EM_JS(void, PagePersist, (), { Module.powderPage.persist(); });

PlayOptions WindowOptions(const BrowserOptions& options) {
    PlayOptions play;
    play.scene = options.scene;
    play.levels = options.levels;
    if (!options.replay.empty()) {
        play.replay = options.replay;
    }
    // The player's analytics log, where the desktop keeps it: under the saved folder the page writes through.
    play.analyticsLog = AnalyticsLog::PlayerLog();
    return play;
}

/// `text` as a JSON string, escaped as the data files write theirs.
std::string JsonText(const std::string& text) {
    return JsonValue(std::string(text)).Dump();
}

const char* StateName(GameController::GameState state) {
    switch (state) {
    case GameController::GameState::Init:
        return "Init";
    case GameController::GameState::Prepare:
        return "Prepare";
    case GameController::GameState::Blow:
        return "Blow";
    case GameController::GameState::Lose:
        return "Lose";
    case GameController::GameState::Win:
        return "Win";
    }
    return "";
}

bool ParseWhole(const std::string& text, long long low, long long high, long long& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

} // namespace

std::string ParseBrowserArguments(const std::vector<std::string>& arguments, BrowserOptions& options) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (i + 1 >= arguments.size()) {
            return "the page's argument " + name + " has no value";
        }
        const std::string& value = arguments[++i];
        long long number = 0;
        if (name == "--scene") {
            options.scene = value;
        } else if (name == "--level") {
            options.levels.emplace_back(value);
        } else if (name == "--replay") {
            options.replay = value;
        } else if (name == "--hash-every") {
            if (!ParseWhole(value, 1, 1'000'000, number)) {
                return "hashEvery '" + value + "' is not a whole number of fixed steps from 1 to 1000000";
            }
            options.hashEvery = static_cast<std::uint64_t>(number);
        } else if (name == "--speed") {
            if (!ParseWhole(value, 1, 1000, number)) {
                return "speed '" + value + "' is not a whole number of frames from 1 to 1000";
            }
            options.speed = static_cast<int>(number);
        } else if (name == "--draw") {
            if (value != "0" && value != "1") {
                return "draw '" + value + "' is not 0 or 1";
            }
            options.draw = value == "1";
        } else {
            return "the page has no argument " + name;
        }
    }
    return {};
}

BrowserGame::BrowserGame(BrowserOptions browserOptions)
    : options(std::move(browserOptions)), window(WindowOptions(options)) {
    window.speed = options.speed;
    if (const std::optional<std::filesystem::path> log = AnalyticsLog::PlayerLog()) {
        analyticsFile = *log;
    }
    if (window.Ok()) {
        Attach();
    }
}

BrowserGame::~BrowserGame() = default;

void BrowserGame::Attach() {
    GameSession* session = window.Session();
    attached = session;
    probe = nullptr;
    if (session == nullptr) {
        return;
    }
    window.DrawFrames(options.draw);
    Engine& engine = session->GetEngine();
    const Engine::Scope use(engine);
    storeFile = engine.Settings().Path();
    std::error_code ec;
    storeWritten = std::filesystem::last_write_time(storeFile, ec);
    if (options.hashEvery == 0 || session->Game() == nullptr) {
        return;
    }
    // Made as `powder run --hash-every` makes it, so that the hashes compare with the native ones.
    probe = &StepHashProbe::Attach(engine, session->Game(), options.hashEvery);
    probe->onHash = [](const StepHash& hash) {
        const std::string line = "hash at fixed step " + std::to_string(hash.step) + ": " + StateHashText(hash.hash);
        PageLine(line.c_str());
    };
    PageLine(("every " + std::to_string(options.hashEvery)).c_str());
    session->AttemptEnded.AddForever([this](const AttemptReport& report) {
        const bool decided = report.outcome == AttemptOutcome::Win || report.outcome == AttemptOutcome::Lose;
        lastOutcome = decided ? AttemptOutcomeName(report.outcome) : "unfinished";
        const std::string line = "outcome " + lastOutcome + ": " + StateHashText(report.hash);
        PageLine(line.c_str());
    });
}

void BrowserGame::Frame(float dt) {
    const double start = emscripten_get_now();
    GameSession* session = window.Session();
    if (options.draw || session == nullptr) {
        window.Frame(dt);
    } else {
        // As the window runs a replay's frames, without drawing them.
        for (int i = 0; i < options.speed; ++i) {
            session->RunFrame(session->NextFrameLength(dt));
        }
    }
    frameMs = emscripten_get_now() - start;
    averageFrameMs = frames == 0 ? frameMs : averageFrameMs * 0.95 + frameMs * 0.05;
    ++frames;
    if (window.Session() != attached) {
        // A reload (F5) made a new session: its store and its hashes start again.
        Attach();
    }
    Persist();
}

void BrowserGame::Persist() {
    // Written through when the store or the analytics log changed since the last time.
    bool changed = false;
    for (auto [file, seen] : {std::pair{&storeFile, &storeWritten}, std::pair{&analyticsFile, &analyticsWritten}}) {
        if (file->empty()) {
            continue;
        }
        std::error_code ec;
        const auto written = std::filesystem::last_write_time(*file, ec);
        if (!ec && written != *seen) {
            *seen = written;
            changed = true;
        }
    }
    if (changed) {
        PagePersist();
    }
}

void BrowserGame::SetVisible(bool visible) {
    window.SetPaused(!visible);
    if (!visible && window.Session() != nullptr) {
        // The page may be gone before it is shown again: what was played so far is kept now.
        const Engine::Scope use(window.GetEngine());
        window.GetEngine().Settings().Save();
    }
    Persist();
}

std::string BrowserGame::Status() const {
    std::string json = "{";
    GameSession* session = window.Session();
    json += "\"ok\": " + std::string(window.Ok() ? "true" : "false");
    json += ", \"error\": " + JsonText(window.Error());
    if (session != nullptr) {
        const Engine::Scope use(session->GetEngine());
        const GameController* game = session->Game();
        json += ", \"state\": " + JsonText(game != nullptr ? StateName(game->State()) : "");
        json += ", \"level\": " + JsonText(session->Level());
        json += ", \"attempt\": " + std::to_string(session->Attempt());
        json += ", \"decided\": " + std::to_string(session->Decided());
        json += ", \"currentLevel\": " + std::to_string(session->GetEngine().Settings().GetInt("CurrentLevel"));
        json += ", \"fixedSteps\": " + std::to_string(probe != nullptr ? probe->Steps() : 0);
        json += ", \"grains\": " + std::to_string(session->GetEngine().FindObjectsOfType<Powder>().size());
    }
    const GameFlow* flow = window.FlowIfAny();
    json += ", \"screen\": " + JsonText(flow != nullptr ? GameFlow::ScreenName(flow->Current()) : "");
    json += ", \"outcome\": " + JsonText(lastOutcome);
    json += ", \"frames\": " + std::to_string(frames);
    char timing[96];
    std::snprintf(timing, sizeof timing, ", \"frameMs\": %.3f, \"averageFrameMs\": %.3f", frameMs, averageFrameMs);
    json += timing;
    return json + "}";
}

Vector2 BrowserGame::WorldToPage(Vector3 world) const {
    GameSession* session = window.Session();
    if (session == nullptr) {
        return {};
    }
    const Engine::Scope use(session->GetEngine());
    const Camera* camera = Camera::Main();
    if (camera == nullptr) {
        return {};
    }
    int windowW = 0;
    int windowH = 0;
    int drawableW = 0;
    int drawableH = 0;
    window.Sizes(windowW, windowH, drawableW, drawableH);
    const Vector3 screen = camera->WorldToScreenPoint(world);
    // Screen points are drawable pixels from the lower left; the page counts CSS pixels from the top.
    const float sx = static_cast<float>(windowW) / static_cast<float>(std::max(drawableW, 1));
    const float sy = static_cast<float>(windowH) / static_cast<float>(std::max(drawableH, 1));
    return {screen.x * sx, (static_cast<float>(drawableH) - screen.y) * sy};
}

std::optional<Vector2> BrowserGame::ButtonOnPage(const std::string& name) const {
    GameFlow* flow = window.FlowIfAny();
    const std::optional<Rect> rect = flow != nullptr ? flow->ButtonRect(name) : std::nullopt;
    if (!rect) {
        return std::nullopt;
    }
    int windowW = 0;
    int windowH = 0;
    int drawableW = 0;
    int drawableH = 0;
    window.Sizes(windowW, windowH, drawableW, drawableH);
    // Buttons lie in drawable pixels from the lower left, as screen points do.
    const Vector2 at = rect->center();
    const float sx = static_cast<float>(windowW) / static_cast<float>(std::max(drawableW, 1));
    const float sy = static_cast<float>(windowH) / static_cast<float>(std::max(drawableH, 1));
    return Vector2(at.x * sx, (static_cast<float>(drawableH) - at.y) * sy);
}

bool BrowserGame::DetonatorPosition(Vector3& position) const {
    GameSession* session = window.Session();
    if (session == nullptr) {
        return false;
    }
    const Engine::Scope use(session->GetEngine());
    Detonator* detonator = session->GetEngine().FindObjectOfType<Detonator>();
    if (detonator == nullptr) {
        return false;
    }
    position = detonator->GetTransform().Position();
    return true;
}

} // namespace powder
