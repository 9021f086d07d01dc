#include "app/SceneRunner.h"

#include "app/Command.h"
#include "app/CommandOptions.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Engine.h"
#include "game/AllTypes.h"

#include <iomanip>
#include <memory>

namespace powder {

namespace {

// Walks down from each root and sums what it finds. The `true` argument is passed on to the
// component search of each root.
std::size_t CountBehaviours(const Scene& scene) {
    std::size_t count = 0;
    for (Transform* root : scene.Roots()) {
        count += root->GetSceneObject().GetComponentsInChildren<Behaviour>(true).size();
    }
    return count;
}

} // namespace

int RunScene(const SceneRun& run, std::ostream& out, std::ostream& err) {
    RegisterAllTypes();
    Engine engine;
    const Engine::Scope scope(engine);
    auto loaded = engine.Assets().LoadScene(run.scene);
    if (!loaded) {
        err << "powder: cannot load scene: " << loaded.Error().Message() << "\n";
        return 1;
    }
    const std::size_t objectsAtStart = engine.GetScene().ObjectCount();
    for (std::uint64_t i = 0; i < run.frames; ++i) {
        engine.RunFrame(run.frameLength);
    }
    // Quitting pauses the application, as on the window, so behaviours save what they keep across runs.
    engine.RaiseApplicationPause(true);
    out << "scene: " << run.scene << "\n";
    out << "objects: " << objectsAtStart << " loaded, " << engine.GetScene().ObjectCount() << " at the end\n";
    out << "behaviours: " << CountBehaviours(engine.GetScene()) << "\n";
    out << "frames: " << engine.frameCount << "\n";
    out << "game time: " << std::fixed << std::setprecision(3) << engine.time << " s\n";
    return 0;
}

Command SceneCommand() {
    return {"scene", "Runs a scene file headless and reports what it did.", [](CLI::App& command) -> CommandRun {
                auto run = std::make_shared<SceneRun>();
                command.add_option("file", run->scene, "the scene file, under the assets folder")->required();
                command.add_option("--frames", run->frames, "frames to run (1 to " + std::to_string(maxFrames) + ")")
                    ->check(WholeNumber(1, maxFrames, "frames"))
                    ->capture_default_str();
                command
                    .add_option("--dt", run->frameLength,
                                std::string("length of each frame in seconds (over 0, at most ") + maxFrameLengthText +
                                    ")")
                    ->check(PositiveSeconds(maxFrameLength, maxFrameLengthText))
                    ->capture_default_str();
                return [run](std::ostream& out, std::ostream& err) { return RunScene(*run, out, err); };
            }};
}

} // namespace powder
