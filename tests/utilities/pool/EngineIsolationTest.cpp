// Two engines run one after the other in one process behave as two processes would: nothing one engine did
// (toolkit switches, pooled objects, singletons, tweens, hidden hosts, saved values, routines, the generator)
// is seen by the next.
#include "engine/assets/SettingsStore.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "routines/CoroutineUtils.h"
#include "routines/TransformUtils.h"
#include "tests/support/TempFolder.h"
#include "utilities/MonoSingleton.h"
#include "utilities/pool/ObjectPool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace powder {
namespace {

class Spark : public Behaviour {};
class Score : public MonoSingleton<Score> {};

/// Plays a short session that leaves state behind in every place that could outlive an engine, and says what
/// it found on arrival and what it did.
std::string PlaySession(const std::filesystem::path& settingsFile) {
    std::ostringstream seen;
    LogCapture quiet;
    setenv("POWDER_SETTINGS_PATH", settingsFile.c_str(), 1);
    Engine engine;
    const Engine::Scope use(engine);

    seen << "fixed " << static_cast<bool>(CoroutineUtils::useFixedUpdate) << "; filed "
         << ObjectPool::currentObjectsCount << "; singleton " << (Score::Instance() != nullptr) << "; host "
         << (CoroutineUtils::ExistingHandler() != nullptr) << "; stored "
         << SettingsStore::Instance().GetInt("Session", -1) << ";";

    CoroutineUtils::useFixedUpdate = true;
    SettingsStore::Instance().SetInt("Session", 7);
    engine.GetScene().CreateObject("score").AddComponent<Score>();
    for (int i = 0; i < 3; ++i) {
        ObjectPool::Push(ObjectPool::PullOrCreate<Spark>("spark"));
    }
    SceneObject& mover = engine.GetScene().CreateObject("mover");
    TransformUtils::MovePosition(mover.GetTransform(), {4, 0, 0}, 1.0f);
    CoroutineUtils::Start(CoroutineUtils::Delay(0.05f));
    Random::InitState(666);
    for (int frame = 0; frame < 30; ++frame) {
        engine.RunFrame(0.02f);
    }
    const Vector3 p = mover.GetTransform().Position();
    seen << " moved " << p.x << "; draw " << Random::Range(0, 1000) << "; tweens "
         << TransformUtils::CurrentActiveRoutines().size() << "; filed " << ObjectPool::currentObjectsCount << ";";
    return seen.str();
}

std::filesystem::path FreshSettingsFile(const std::string& name) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("powder-isolation-" + name + ".json");
    std::filesystem::remove(file);
    return file;
}

TEST(EngineIsolation, PrintsItsSessionWhenAskedByTheParentProcess) {
    // Run by the test below in a child process; alone it only checks that a session plays.
    const char* out = std::getenv("POWDER_ISOLATION_OUT");
    const std::string session = PlaySession(FreshSettingsFile(out != nullptr ? "child" : "alone"));
    EXPECT_FALSE(session.empty());
    if (out != nullptr) {
        std::ofstream(out) << session;
    }
}

TEST(EngineIsolation, TwoEnginesInOneProcessPlayAsTwoProcesses) {
    const std::filesystem::path settings = FreshSettingsFile("parent");
    const std::string first = PlaySession(settings);
    const std::string second = PlaySession(settings);
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("fixed 0; filed 0; singleton 0; host 0; stored -1;"), std::string::npos) << first;

    const testing::TempFolder scratch;
    const std::filesystem::path out = scratch / "child.txt";
    const std::string command = "POWDER_ISOLATION_OUT=" + out.string() + " /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=EngineIsolation.PrintsItsSessionWhenAskedByTheParentProcess"
                                " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    const std::string fromChild((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(first, fromChild);
}

} // namespace
} // namespace powder
