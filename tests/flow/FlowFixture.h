#pragma once

#include "engine/assets/SettingsStore.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "flow/GameFlow.h"
#include "flow/SavedProgress.h"
#include "game/AllTypes.h"
#include "game/GameController.h"
#include "game/GameSession.h"
#include "game/LevelController.h"
#include "game/LevelQueueSettings.h"
#include "game/LivePointerInput.h"
#include "game/ReplayInput.h"
#include "mechanisms/Detonator.h"
#include "powder/Powder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace powder::testing {

inline std::filesystem::path Asset(const std::string& path) {
    return std::filesystem::path(POWDER_ASSETS_DIR) / path;
}

/// The bundled levels' names, in the queue's order.
inline const std::vector<std::string>& BundledNames() {
    static const std::vector<std::string> names = {
        "Trail",         "Door and plate",  "Around the pool", "Two rockets", "Key and door", "Rope over the river",
        "Rocket jumper", "Burn the weight", "Powder stores",   "Carousel",    "Gatekeeper",   "Turret",
        "Ferry",         "Conveyor",        "Fireworks"};
    return names;
}

/// A store file with the first `won` bundled levels won and the queue on the next one.
inline void SeedStore(const std::filesystem::path& file, int won) {
    SettingsStore store(file);
    store.Load();
    SavedProgress progress(store);
    for (int i = 0; i < won; ++i) {
        store.SetString(SavedProgress::KeyOf(BundledNames()[static_cast<std::size_t>(i)]),
                        SavedProgress::Text({100 + i, 5.0 + i}));
    }
    store.SetInt("CurrentLevel", won);
    store.SetInt("GlobalLevel", won);
    store.SetInt("PrewLevel", won > 0 ? won - 1 : 0);
    store.Save();
}

/// One game on the bundled queue (or the given files) with its screens, hosted as the window hosts it but with
/// no window and no drawing: a scripted pointer in the camera's pixels, frames run by hand.
class FlowGame {
public:
    struct Options {
        bool title = true;
        std::vector<std::filesystem::path> levels;
        std::optional<std::filesystem::path> replay;
        GameFlowDef flow;
    };

    FlowGame(const std::filesystem::path& store, Options options) {
        RegisterAllTypes();
        GameSessionDef def;
        def.settings = store;
        def.levels = options.levels;
        std::unique_ptr<PlayerInput> input;
        if (options.replay) {
            input = std::make_unique<ReplayInput>(*options.replay);
        } else {
            input = std::make_unique<LivePointerInput>();
        }
        session = std::make_unique<GameSession>(std::move(def), std::move(input));
        Engine& engine = session->GetEngine();
        const Engine::Scope use(engine);
        pointer = &engine.Input().SetSource(std::make_unique<ScriptedInputSource>());
        const std::string problem = session->Load();
        EXPECT_EQ(problem, "");
        options.flow.title = options.title;
        flow = std::make_unique<GameFlow>(*session, options.flow);
        Resize(540, 960);
    }
    ~FlowGame() {
        if (session) {
            const Engine::Scope use(session->GetEngine());
            flow.reset();
            session->End();
        }
    }

    /// The screen's size, for the flow and for the camera, as a renderer drawing that size would set it.
    void Resize(int width, int height) {
        const Engine::Scope use(GetEngine());
        Camera* camera = GetEngine().FindObjectOfType<Camera>();
        camera->pixelWidth = width;
        camera->pixelHeight = height;
        flow->SetScreen(width, height);
    }

    Engine& GetEngine() { return session->GetEngine(); }
    GameController& Game() { return *session->Game(); }
    GameFlow& Flow() { return *flow; }
    GameController::GameState GameState() { return session->Game()->State(); }
    std::string Level() {
        const LevelController* level = Game().currentLevelController.Get();
        return level != nullptr ? level->GetSceneObject().Name() : std::string("(none)");
    }

    /// Frames as the window runs them: the flow, then the game's frame only when it runs.
    void Frames(int count, float length = 1.0f / 60.0f) {
        const Engine::Scope use(GetEngine());
        for (int i = 0; i < count; ++i) {
            flow->Update(length);
            if (flow->GameRuns()) {
                session->RunFrame(session->NextFrameLength(length));
                ++gameFrames;
            }
        }
    }
    bool Until(const std::function<bool()>& done, int limit = 1200) {
        for (int i = 0; i < limit && !done(); ++i) {
            Frames(1);
        }
        return done();
    }
    bool UntilScreen(GameFlow::Screen screen, int limit = 1200) {
        return Until([this, screen] { return flow->Current() == screen; }, limit);
    }

    /// What the window does with a pointer event: the flow first, the game's pointer if the flow passes it on.
    GameFlow::Target Send(PointerEvent event) {
        const GameFlow::Target target = flow->Route(event);
        if (target == GameFlow::Target::Game) {
            pointer->Push(event);
        }
        return target;
    }
    /// A tap on the named button; false when none is shown.
    bool Press(const std::string& name) {
        const std::optional<Rect> rect = flow->ButtonRect(name);
        if (!rect) {
            return false;
        }
        Send({PointerEvent::Kind::Press, rect->center()});
        Send({PointerEvent::Kind::Release, rect->center()});
        Frames(1);
        return true;
    }
    /// The camera's pixel for a world point on the pointer's plane.
    Vector2 Screen(float x, float z) {
        const Engine::Scope use(GetEngine());
        const Vector3 p = Camera::Main()->WorldToScreenPoint({x, Game().playerController->targetY, z});
        return {p.x, p.y};
    }
    /// A finger down on the ground for a few fixed steps, then up.
    void TapWorld(float x, float z) {
        const float step = GetEngine().FixedDeltaTime() * 1.25f;
        Send({PointerEvent::Kind::Press, Screen(x, z)});
        Frames(2, step);
        Send({PointerEvent::Kind::Release, Screen(x, z)});
        Frames(2, step);
    }
    void TapDetonator() {
        const Vector3 d = Game().currentLevelController->GetDetonator()->GetTransform().Position();
        TapWorld(d.x, d.z);
    }
    /// A drag over the ground, one step a frame.
    void Drag(Vector2 from, Vector2 to, int steps) {
        for (int i = 0; i <= steps; ++i) {
            const Vector2 at = Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps));
            Send({i == 0 ? PointerEvent::Kind::Press : PointerEvent::Kind::Move, Screen(at.x, at.y)});
            Frames(1);
        }
        Send({PointerEvent::Kind::Release, Screen(to.x, to.y)});
        Frames(1);
    }
    int Grains() {
        const Engine::Scope use(GetEngine());
        return static_cast<int>(GetEngine().FindObjectsOfType<Powder>().size());
    }
    /// Draws the first level's solution and lights it.
    void WinTrail() {
        Drag({-2.6f, 0.0f}, {3.0f, 0.0f}, 40);
        TapDetonator();
    }

    std::unique_ptr<GameSession> session;
    std::unique_ptr<GameFlow> flow;
    ScriptedInputSource* pointer = nullptr;
    int gameFrames = 0;
};

} // namespace powder::testing
