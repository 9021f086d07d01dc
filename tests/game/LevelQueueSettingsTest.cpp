#include "game/LevelQueueSettings.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SettingsStore.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "game/GameTypes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace powder {
namespace {

using NextType = LevelQueueSettings::QueueGetNextType;

/// A queue of `count` level templates, the engine's settings in a file of a fresh folder.
class QueueFixture {
public:
    explicit QueueFixture(int count, NextType type = NextType::Cycle) {
        RegisterGameTypes();
        UseStore();
        queue.getNextType = type;
        for (int i = 0; i < count; ++i) {
            SceneObject& level = engine.Templates().CreateObject("Level " + std::to_string(i));
            queue.levels.emplace_back(level.AddComponent<LevelController>());
        }
    }

    /// A new store on the settings file, loaded from it, as a restarted program has.
    SettingsStore& UseStore() {
        // The engine takes ownership of the store. Loading comes before any counter is read, so
        // the counters see what the file holds.
        SettingsStore& store = engine.SetSettings(std::make_unique<SettingsStore>(file));
        store.Load();
        return store;
    }
    // Finds the current prefab by pointer, which is unambiguous because the fixture gives each
    // entry its own template; -1 means no entry matches. The look-up is not a pure read:
    // CurrentLevelPrefab also corrects a current level that lies outside the list.
    int IndexOfPrefab() const {
        const LevelController* prefab = queue.CurrentLevelPrefab();
        for (std::size_t i = 0; i < queue.levels.size(); ++i) {
            if (queue.levels[i].Get() == prefab) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    Engine engine;
    Engine::Scope use{engine};
    testing::TempFolder folder;
    std::filesystem::path file = folder / "settings.json";
    LevelQueueSettings queue;
};

std::pair<int, int> GlobalAndCurrent() {
    return {LevelQueueSettings::GlobalLevel(), LevelQueueSettings::CurrentLevel()};
}

TEST(LevelQueueSettings, ThreeLevelsInCycleGoRoundAfterTheList) {
    QueueFixture f(3, NextType::Cycle);
    EXPECT_EQ(GlobalAndCurrent(), std::make_pair(0, 0)) << "a first run starts at the first level";
    // The global level keeps counting while the current one is its remainder by the list size: the
    // third win gives 3 % 3 = 0, the fourth 4 % 3 = 1.
    const std::pair<int, int> expected[] = {{1, 1}, {2, 2}, {3, 0}, {4, 1}, {5, 2}, {6, 0}};
    int shown = LevelQueueSettings::GlobalLevel() + 1;
    EXPECT_EQ(shown, 1);
    for (const auto& step : expected) {
        const int before = LevelQueueSettings::CurrentLevel();
        f.queue.LevelUp();
        EXPECT_EQ(GlobalAndCurrent(), step);
        EXPECT_EQ(LevelQueueSettings::PrewLevel(), before);
        EXPECT_EQ(f.IndexOfPrefab(), step.second);
        // The macro evaluates its arguments once, so the increment inside it runs once per win and
        // takes the label from 1 to 7.
        EXPECT_EQ(LevelQueueSettings::GlobalLevel() + 1, ++shown) << "the label's number";
    }
    EXPECT_EQ(shown, 7);
}

TEST(LevelQueueSettings, LevelDownFromTheFirstGoesToTheLastLevel) {
    QueueFixture f(3);
    // Stepping back from 0 wraps the global level too, to 3 - 1 = 2 and not to -1.
    f.queue.LevelDown();
    EXPECT_EQ(GlobalAndCurrent(), std::make_pair(2, 2));
    EXPECT_EQ(LevelQueueSettings::PrewLevel(), 0);
    EXPECT_EQ(f.IndexOfPrefab(), 2);
    f.queue.LevelDown();
    EXPECT_EQ(GlobalAndCurrent(), std::make_pair(1, 1));
}

TEST(LevelQueueSettings, TwoLevelsInRandomAlternateWithOneDrawEach) {
    QueueFixture f(2, NextType::Random);
    // The seed only makes the run repeatable; with a single candidate left each time, the levels
    // alternate whatever is drawn.
    Random::InitState(666);
    f.queue.LevelUp(); // still within the list: no draw
    EXPECT_EQ(GlobalAndCurrent(), std::make_pair(1, 1));
    for (int win = 2; win < 8; ++win) {
        // Draws one value ahead to learn the state that follows, then rewinds so that LevelUp
        // starts from the same point.
        Random::State state = Random::GetState();
        Random::value();
        const Random::State afterOneDraw = Random::GetState();
        Random::SetState(state);
        const int before = LevelQueueSettings::CurrentLevel();
        f.queue.LevelUp();
        // The level just played is excluded, so after level 1 comes 1 - 1 = 0, and after level 0
        // comes 1.
        EXPECT_EQ(GlobalAndCurrent(), std::make_pair(win, 1 - before));
        EXPECT_EQ(Random::GetState(), afterOneDraw) << "one draw for the one candidate";
    }
}

TEST(LevelQueueSettings, RandomTakesTheCandidateWithTheSmallestDraw) {
    for (int seed = 1; seed <= 20; ++seed) {
        QueueFixture f(4, NextType::Random);
        // With four levels, the next win makes the global level 6, past the end of the list, so
        // the queue draws instead of going in order. Level 2 counts as just played and is left
        // out.
        LevelQueueSettings::SetGlobalLevel(5);
        LevelQueueSettings::SetCurrentLevel(2);
        // The draws the queue will make, one per level other than the one just played, in index order.
        Random::InitState(seed);
        int expected = -1;
        // Has to start above every draw, so that the first candidate is taken whatever its value.
        float smallest = 2;
        for (int candidate : {0, 1, 3}) {
            const float draw = Random::value();
            // The strict comparison leaves a tie with the lower index.
            if (draw < smallest) {
                smallest = draw;
                expected = candidate;
            }
        }
        const Random::State afterDraws = Random::GetState();
        // Rewinds to the same seed, so the queue receives the very draws that were just used for
        // the prediction.
        Random::InitState(seed);
        f.queue.LevelUp();
        EXPECT_EQ(LevelQueueSettings::CurrentLevel(), expected) << seed;
        EXPECT_EQ(LevelQueueSettings::PrewLevel(), 2);
        EXPECT_EQ(Random::GetState(), afterDraws);
    }
}

TEST(LevelQueueSettings, ASingleLevelInRandomIsPlayedAgainWithoutDraws) {
    QueueFixture f(1, NextType::Random);
    Random::InitState(3);
    const Random::State state = Random::GetState();
    // With one level, even the first win is past the end of the list. No other candidate exists,
    // so index 0 repeats while the global level goes on counting.
    for (int win = 1; win <= 3; ++win) {
        f.queue.LevelUp();
        EXPECT_EQ(GlobalAndCurrent(), std::make_pair(win, 0));
        EXPECT_EQ(f.IndexOfPrefab(), 0);
    }
    EXPECT_EQ(Random::GetState(), state);
}

TEST(LevelQueueSettings, AStoredLevelOutsideAShortenedListKeepsTheProgress) {
    struct Case {
        int storedCurrent;
        int storedGlobal;
        int played;
    };
    // Stored by a version with ten levels; this one has three.
    for (const Case c : {Case{7, 9, 0}, Case{3, 4, 1}, Case{-2, 5, 2}, Case{5, -4, 2}}) {
        // The level played is the global level wrapped into the three entries: 9 gives 0, 4 gives
        // 1 and 5 gives 2. A negative one wraps upwards, so -4 gives 2, where a plain C++
        // remainder would be -1.
        QueueFixture f(3);
        f.engine.Settings().SetInt("CurrentLevel", c.storedCurrent);
        f.engine.Settings().SetInt("GlobalLevel", c.storedGlobal);
        LogCapture log;
        EXPECT_EQ(f.IndexOfPrefab(), c.played) << c.storedCurrent << ", " << c.storedGlobal;
        EXPECT_EQ(LevelQueueSettings::CurrentLevel(), c.played);
        EXPECT_EQ(LevelQueueSettings::GlobalLevel(), c.storedGlobal) << "progress kept";
        // A single warning covers the look-up and both reads after it, because the corrected index
        // replaces the bad one at the first look-up.
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].level, Log::Level::Warning);
        f.queue.LevelUp();
        EXPECT_EQ(LevelQueueSettings::GlobalLevel(), c.storedGlobal + 1);
        EXPECT_GE(f.IndexOfPrefab(), 0);
    }
}

TEST(LevelQueueSettings, ProgressSurvivesARestartOfTheProgram) {
    QueueFixture f(3);
    f.queue.LevelUp();
    f.queue.LevelUp();
    EXPECT_EQ(GlobalAndCurrent(), std::make_pair(2, 2));

    // The program starts again: a new store reads the same file, with nothing cached.
    SettingsStore& restarted = f.UseStore();
    // The test never saves by itself, so the counters must have reached the file through LevelUp
    // by the time the store was replaced.
    EXPECT_EQ(restarted.GetInt("GlobalLevel"), 2);
    EXPECT_EQ(GlobalAndCurrent(), std::make_pair(2, 2));
    EXPECT_EQ(LevelQueueSettings::PrewLevel(), 1);
    f.queue.LevelUp();
    EXPECT_EQ(GlobalAndCurrent(), std::make_pair(3, 0));

    // A store of its own (a replay's) starts afresh and leaves the player's file alone.
    f.engine.SetSettings(std::make_unique<SettingsStore>(f.folder / "throwaway.json"));
    // The cached 3 must not leak into the new store, whose missing keys read as 0.
    EXPECT_EQ(GlobalAndCurrent(), std::make_pair(0, 0));
    f.queue.LevelUp();
    EXPECT_EQ(GlobalAndCurrent(), std::make_pair(1, 1));
    EXPECT_EQ(f.UseStore().GetInt("GlobalLevel"), 3);
    EXPECT_EQ(GlobalAndCurrent(), std::make_pair(3, 0));
}

// A negative cached value means "not read yet". Hence 4 hides the later 6, while -3 is followed by
// -5 and then 1 as soon as the store changes.
TEST(LevelQueueSettings, ANegativeStoredValueIsReadAgainAtEveryAccess) {
    QueueFixture f(3);
    SettingsStore& store = f.engine.Settings();
    store.SetInt("GlobalLevel", 4);
    EXPECT_EQ(LevelQueueSettings::GlobalLevel(), 4);
    store.SetInt("GlobalLevel", 6);
    EXPECT_EQ(LevelQueueSettings::GlobalLevel(), 4) << "a valid value stays cached";

    store.SetInt("PrewLevel", -3);
    EXPECT_EQ(LevelQueueSettings::PrewLevel(), -3);
    store.SetInt("PrewLevel", -5);
    EXPECT_EQ(LevelQueueSettings::PrewLevel(), -5);
    store.SetInt("PrewLevel", 1);
    EXPECT_EQ(LevelQueueSettings::PrewLevel(), 1);
}

TEST(LevelQueueSettings, CountersAreStoredUnderTheirKeys) {
    QueueFixture f(3);
    LevelQueueSettings::SetCurrentLevel(1);
    LevelQueueSettings::SetGlobalLevel(4);
    LevelQueueSettings::SetPrewLevel(2);
    SettingsStore& store = f.engine.Settings();
    // The default of -100 equals none of the expected values, so a missing key cannot pass for a
    // stored one.
    EXPECT_EQ(store.GetInt("CurrentLevel", -100), 1);
    EXPECT_EQ(store.GetInt("GlobalLevel", -100), 4);
    EXPECT_EQ(store.GetInt("PrewLevel", -100), 2);
}

TEST(LevelQueueSettings, LoadsFromADataFileThatListsLevelTemplates) {
    Engine engine;
    RegisterGameTypes();
    testing::TempFolder folder;
    testing::TempFolder::Write(
        folder / "level.json",
        R"({"format": 1, "kind": "template", "root": {"name": "Level", "components": [{"type": "LevelController"}]}})");
    // Naming the same template twice is allowed and gives two entries; the number 0 reads as
    // Cycle.
    testing::TempFolder::Write(folder / "queue.json", R"({"format": 1, "kind": "asset", "type": "LevelQueueSettings",
        "fields": {"getNextType": 0, "levels": [{"asset": "level.json"}, {"asset": "level.json"}]}})");
    testing::TempFolder::Write(folder / "empty.json",
                               R"({"format": 1, "kind": "asset", "type": "LevelQueueSettings", "fields": {}})");
    testing::TempFolder::Write(folder / "hole.json", R"({"format": 1, "kind": "asset", "type": "LevelQueueSettings",
        "fields": {"levels": [{"asset": "level.json"}, null]}})");
    engine.SetAssetsRoot(folder.path);

    Result<LevelQueueSettings*> queue = engine.Assets().LoadAsset<LevelQueueSettings>("queue.json");
    ASSERT_TRUE(queue) << queue.Error().Message();
    EXPECT_EQ((*queue)->getNextType, NextType::Cycle);
    ASSERT_EQ((*queue)->levels.size(), 2u);
    EXPECT_EQ((*queue)->levels[0].Get()->GetSceneObject().Name(), "Level");

    struct Case {
        const char* file;
        const char* place;
    };
    // A queue without levels is refused at the list itself, and one with a null entry at that
    // entry's zero-based index, here 1.
    for (const Case c : {Case{"empty.json", "/fields/levels"}, Case{"hole.json", "/fields/levels/1"}}) {
        Result<LevelQueueSettings*> refused = engine.Assets().LoadAsset<LevelQueueSettings>(c.file);
        ASSERT_FALSE(refused) << c.file;
        EXPECT_EQ(refused.Error().file, c.file);
        EXPECT_EQ(refused.Error().place, c.place);
    }
}

} // namespace
} // namespace powder
