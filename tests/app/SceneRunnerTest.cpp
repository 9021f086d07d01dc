/*
 * Runs whole scenes through RunScene and checks its status together with the text it leaves in the
 * output and error streams. Two tests judge the run by those streams alone. The third registers a
 * behaviour of its own, writes a scene naming it into a temporary folder and points POWDER_ASSETS
 * there for the length of the run. The scene creates that behaviour from its type name, so the
 * test never holds it and reads what it saw from a namespace-level vector.
 */
#include "app/SceneRunner.h"

#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace powder {
namespace {

TEST(SceneRunner, RunsTheBundledSceneAndReportsWhatItDid) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunScene(SceneRun{"scenes/field.json", 30, 0.02f}, out, err);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_NE(out.str().find("objects: 8 loaded"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("frames: 30"), std::string::npos);
    // 30 frames of 0.02 s each make 0.600 s of game time.
    EXPECT_NE(out.str().find("game time: 0.600 s"), std::string::npos);
}

TEST(SceneRunner, ABadSceneFileIsReportedAndFails) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunScene(SceneRun{"scenes/missing.json", 1, 0.02f}, out, err), 1);
    EXPECT_EQ(err.str(), "powder: cannot load scene: scenes/missing.json: no such file\n");
    EXPECT_TRUE(out.str().empty());
}

std::vector<bool> pauses;

class PauseRecorder : public Behaviour {
public:
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

TEST(SceneRunner, QuittingPausesTheApplication) {
    ComponentRegistry::Register<PauseRecorder>("PauseRecorder");
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("powder-runner-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the scene is on disk before
    // RunScene reads it.
    std::ofstream(folder / "pause.json")
        << R"({"format": 1, "kind": "scene", "objects": [{"components": [{"type": "PauseRecorder"}]}]})";
    // A later setenv may invalidate the pointer getenv returned, so the text is copied. The
    // pointer is still compared with null afterwards, which tells a variable that was unset from
    // one set to nothing.
    const char* previous = std::getenv("POWDER_ASSETS");
    const std::string kept = previous != nullptr ? previous : "";
    ::setenv("POWDER_ASSETS", folder.c_str(), 1);
    pauses.clear();
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunScene(SceneRun{"pause.json", 3, 0.02f}, out, err);
    if (previous != nullptr) {
        ::setenv("POWDER_ASSETS", kept.c_str(), 1);
    } else {
        ::unsetenv("POWDER_ASSETS");
    }
    std::filesystem::remove_all(folder);
    EXPECT_EQ(status, 0) << err.str();
    // Comparing the whole vector also rules out a second pause and a resume, which would add a
    // false.
    EXPECT_EQ(pauses, std::vector<bool>{true}) << "once, at the end of the run";
}

} // namespace
} // namespace powder
