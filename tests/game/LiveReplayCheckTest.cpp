#include "game/LiveReplayCheck.h"

#include "engine/runtime/Engine.h"
#include "game/AllTypes.h"
#include "game/LevelController.h"
#include "mechanisms/Detonator.h"
#include "routines/CoroutineUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace powder {
namespace {

namespace fs = std::filesystem;
using Kind = PointerEvent::Kind;
using GroundEvent = LiveReplayCheck::GroundEvent;

std::vector<fs::path> BundledLevels() {
    std::vector<fs::path> levels;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(POWDER_ASSETS_DIR) / "levels")) {
        if (entry.path().extension() == ".json") {
            levels.push_back(entry.path());
        }
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

/// How frames follow one another.
enum class Pace { Sixty, OneTwenty, Uneven };

/// A random pointer: presses and releases, some several in one frame (and so, where a frame runs no fixed step,
/// several in one step), drags, taps aimed at the detonator and points off the field.
class RandomPointer {
public:
    RandomPointer(unsigned seed, Vector2 detonator) : random(seed), detonator(detonator) {}

    std::vector<GroundEvent> Frame() {
        std::vector<GroundEvent> events;
        const float r = Uniform(0, 1);
        if (!held) {
            if (r < 0.08f) {
                Edges(events, {Kind::Press});
            } else if (r < 0.12f) {
                Edges(events, {Kind::Press, Kind::Release});
            } else if (r < 0.14f) {
                Edges(events, {Kind::Press, Kind::Release, Kind::Press});
            } else if (r < 0.2f) {
                at = Target();
                events.push_back({Kind::Move, at});
            }
        } else if (r < 0.13f) {
            Edges(events, {Kind::Release});
        } else if (r < 0.16f) {
            Edges(events, {Kind::Release, Kind::Press});
        } else if (r < 0.18f) {
            Edges(events, {Kind::Release, Kind::Press, Kind::Release});
        } else if (r < 0.7f) {
            at = at + Vector2(Uniform(-0.3f, 0.3f), Uniform(-0.3f, 0.3f));
            events.push_back({Kind::Move, at});
        }
        return events;
    }

    /// The next frame's length.
    float Length(Pace pace) {
        switch (pace) {
        case Pace::Sixty:
            return 1.0f / 60;
        case Pace::OneTwenty:
            return 1.0f / 120;
        case Pace::Uneven:
            return Uniform(0, 1) < 0.05f ? Uniform(0.05f, 0.15f) : Uniform(0.003f, 0.045f);
        }
        return 0;
    }

private:
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }

    Vector2 Target() {
        const float r = Uniform(0, 1);
        if (r < 0.35f) {
            return detonator + Vector2(Uniform(-0.45f, 0.45f), Uniform(-0.45f, 0.45f));
        }
        const float reach = r < 0.45f ? 8.0f : 5.0f;
        return Vector2(Uniform(-reach, reach), Uniform(-reach, reach));
    }

    /// Edges in one frame: a press starts somewhere new, the others stay where the pointer is.
    void Edges(std::vector<GroundEvent>& events, std::initializer_list<Kind> kinds) {
        for (const Kind kind : kinds) {
            if (kind == Kind::Press && !held) {
                at = Target();
            }
            events.push_back({kind, at});
            held = kind == Kind::Press;
        }
    }

    std::mt19937 random;
    Vector2 detonator;
    Vector2 at;
    bool held = false;
};

/// Plays a random pointer live on `level`, `seconds` of game time at each pace in turn, and compares its replay.
std::string LiveAgainstReplay(const fs::path& level, unsigned seed, double seconds) {
    LiveReplayCheck check(level);
    if (std::string problem = check.Load(); !problem.empty()) {
        return problem;
    }
    check.RunFrame(1.0f / 60, {});
    LevelController* built = check.Live().Game()->currentLevelController.Get();
    const Detonator* detonator = built != nullptr ? built->GetDetonator() : nullptr;
    if (detonator == nullptr) {
        return "the level has no detonator";
    }
    const Vector3 at = detonator->GetTransform().Position();
    RandomPointer pointer(seed, Vector2(at.x, at.z));
    const Engine& engine = check.Live().GetEngine();
    double until = 0;
    for (const Pace pace : {Pace::Sixty, Pace::OneTwenty, Pace::Uneven}) {
        until += seconds;
        while (check.Playing() && engine.time < until) {
            check.RunFrame(pointer.Length(pace), pointer.Frame());
        }
    }
    return check.Compare();
}

class LiveAndReplay : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() { RegisterAllTypes(); }
    static void TearDownTestSuite() { CoroutineUtils::useFixedUpdate = false; }
};

TEST_P(LiveAndReplay, RaiseTheSameEventsInTheSameStepsAndReachTheSameStateAfterEveryStep) {
    // At 60 frames a second one frame in six runs no fixed step, at 120 every other one, and uneven frames run
    // none, one or several: a step can see several edges of the pointer, or a frame several steps.
    const fs::path level = fs::path(POWDER_ASSETS_DIR) / "levels" / (GetParam() + ".json");
    const unsigned seed = static_cast<unsigned>(std::hash<std::string>{}(GetParam()) % 100000);
    SCOPED_TRACE("seed " + std::to_string(seed));
    EXPECT_EQ(LiveAgainstReplay(level, seed, 0.5), "");
}

std::vector<std::string> BundledLevelNames() {
    std::vector<std::string> names;
    for (const fs::path& level : BundledLevels()) {
        names.push_back(level.stem().string());
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(EveryBundledLevel, LiveAndReplay, ::testing::ValuesIn(BundledLevelNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
} // namespace powder
