// Every bundled level, played with its winning and its losing recording, hears the same begins and ends of
// every contact and trigger overlap, and ends the same way, whether grains are Bullet's bodies throughout or
// take the world's grain paths (parked at rest, moved by the world in free fall).
#include "app/GameRunner.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "powder/Powder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace powder {
namespace {

namespace fs = std::filesystem;

/// Begins and ends, as "step:Hook", by the pair of names (the listener's, the other's).
using PairLog = std::map<std::pair<std::string, std::string>, std::vector<std::string>>;

/// A grain's name in the log: the order in which the run first saw it.
class GrainTag final : public Behaviour {
public:
    int id = 0;
};

/// On every collider that is not a grain: notes each begin and end it hears.
class PairNotes final : public Behaviour {
public:
    std::string name;
    PairLog* log = nullptr;
    const int* step = nullptr;

    void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", *c.collider); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", *c.collider); }
    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }

private:
    void Note(const char* hook, Collider& other) {
        const SceneObject& object = other.GetSceneObject();
        std::string otherName = "?";
        if (const auto* grain = object.GetComponent<GrainTag>()) {
            otherName = "grain " + std::to_string(grain->id);
        } else if (const auto* notes = object.GetComponent<PairNotes>()) {
            otherName = notes->name;
        }
        (*log)[{name, otherName}].push_back(std::to_string(*step) + ":" + hook);
    }
};

struct Heard {
    PairLog log;
    std::string outcome;
    std::uint64_t frame = 0;
    std::size_t mostAirborne = 0;
    std::size_t mostParked = 0;
};

Heard Play(const std::string& level, const std::string& recording, bool grainPaths) {
    Heard heard;
    int step = 0;
    int grains = 0;
    int others = 0;
    GameRun run;
    run.session.levels = {fs::path(POWDER_ASSETS_DIR) / level};
    run.replay = fs::path(POWDER_ASSETS_DIR) / recording;
    run.onLoaded = [&](Engine&) {
        Physics::World().parkRestingGrains = grainPaths;
        Physics::World().integrateFallingGrains = grainPaths;
    };
    run.onFrame = [&](Engine& engine) {
        ++step;
        heard.mostAirborne = std::max(heard.mostAirborne, Physics::World().AirborneBodyCount());
        heard.mostParked = std::max(heard.mostParked, Physics::World().ParkedBodyCount());
        // Whatever came since the last frame gets its name, in scene order.
        for (Collider* collider : engine.FindObjectsOfType<Collider>()) {
            SceneObject& object = collider->GetSceneObject();
            if (object.GetComponent<Powder>() != nullptr) {
                if (object.GetComponent<GrainTag>() == nullptr) {
                    object.AddComponent<GrainTag>()->id = grains++;
                }
            } else if (object.GetComponent<PairNotes>() == nullptr) {
                auto* notes = object.AddComponent<PairNotes>();
                notes->name = object.Name() + " " + std::to_string(others++);
                notes->log = &heard.log;
                notes->step = &step;
            }
        }
    };
    std::ostringstream err;
    const GamePlay play = PlayGame(run, err);
    EXPECT_TRUE(err.str().empty()) << err.str();
    if (!play.results.empty()) {
        heard.outcome = play.results.back().outcome;
        heard.frame = play.results.back().frame;
    }
    return heard;
}

class GrainPathsOnLevels : public ::testing::TestWithParam<std::string> {};

TEST_P(GrainPathsOnLevels, HearTheSameContactsAsBulletBodies) {
    const std::string level = GetParam();
    for (const char* kind : {"win", "lose"}) {
        SCOPED_TRACE(kind);
        const std::string recording = "recordings/" + level + "_" + kind + ".json";
        const Heard bullet = Play("levels/" + level + ".json", recording, false);
        const Heard ours = Play("levels/" + level + ".json", recording, true);
        EXPECT_EQ(bullet.mostAirborne + bullet.mostParked, 0u);
        EXPECT_GT(ours.mostAirborne, 0u);
        EXPECT_EQ(ours.outcome, bullet.outcome);
        EXPECT_EQ(ours.outcome, std::string(kind) == "win" ? "Win" : "Lose");
        EXPECT_EQ(ours.frame, bullet.frame);
        ASSERT_FALSE(bullet.log.empty());
        for (const auto& [pair, entries] : bullet.log) {
            auto it = ours.log.find(pair);
            ASSERT_NE(it, ours.log.end()) << pair.first << " - " << pair.second << " missing";
            EXPECT_EQ(it->second, entries) << pair.first << " - " << pair.second;
        }
        EXPECT_EQ(ours.log.size(), bullet.log.size());
    }
}

std::vector<std::string> BundledLevels() {
    std::vector<std::string> levels;
    for (const auto& entry : fs::directory_iterator(fs::path(POWDER_ASSETS_DIR) / "levels")) {
        if (entry.path().extension() == ".json") {
            levels.push_back(entry.path().stem().string());
        }
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

INSTANTIATE_TEST_SUITE_P(Bundled, GrainPathsOnLevels, ::testing::ValuesIn(BundledLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
} // namespace powder
