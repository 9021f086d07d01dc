#include "game/LevelQueueSettings.h"

#include "engine/assets/SettingsStore.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/PlayerPrefsUtils.h"

#include <climits>
#include <cstdint>
#include <string>

namespace powder {
namespace {

/// The counters' caches, and the store they were read from.
struct Caches {
    std::uint64_t store = 0;
    int currentLevel = -1;
    int globalLevel = -1;
    int prewLevel = -1;
};

/// Each engine's own, beside its own store.
EngineLocal<Caches> counterCaches;

SettingsStore& CountersStore() {
    SettingsStore& store = PlayerPrefsUtils::Store();
    Caches& caches = counterCaches.Get();
    if (caches.store != store.Identity()) {
        caches = Caches{store.Identity()};
    }
    return store;
}

int Read(int Caches::*cache, const char* key) {
    SettingsStore& store = CountersStore();
    Caches& caches = counterCaches.Get();
    if (caches.*cache < 0) {
        caches.*cache = store.GetInt(key, 0);
    }
    return caches.*cache;
}

void Write(int Caches::*cache, const char* key, int value) {
    SettingsStore& store = CountersStore();
    counterCaches.Get().*cache = value;
    store.SetInt(key, value);
}

int PositiveModulo(int value, int n) {
    const int r = value % n;
    return r < 0 ? r + n : r;
}

} // namespace

void LevelQueueSettings::Fields(FieldVisitor& v) {
    v("getNextType", getNextType);
    v("levels", levels);
    v("notRandomedLevels", notRandomedLevels);
}

std::optional<FieldProblem> LevelQueueSettings::CheckFields() const {
    if (getNextType != QueueGetNextType::Cycle && getNextType != QueueGetNextType::Random) {
        return FieldProblem{"/getNextType", "expected 0 (Cycle) or 1 (Random)"};
    }
    if (levels.empty()) {
        return FieldProblem{"/levels", "expected at least one level"};
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i]) {
            return FieldProblem{"/levels/" + std::to_string(i), "expected a level template"};
        }
    }
    return std::nullopt;
}

int LevelQueueSettings::CurrentLevel() {
    return Read(&Caches::currentLevel, "CurrentLevel");
}

void LevelQueueSettings::SetCurrentLevel(int value) {
    Write(&Caches::currentLevel, "CurrentLevel", value);
}

int LevelQueueSettings::GlobalLevel() {
    return Read(&Caches::globalLevel, "GlobalLevel");
}

void LevelQueueSettings::SetGlobalLevel(int value) {
    Write(&Caches::globalLevel, "GlobalLevel", value);
}

int LevelQueueSettings::PrewLevel() {
    return Read(&Caches::prewLevel, "PrewLevel");
}

void LevelQueueSettings::SetPrewLevel(int value) {
    Write(&Caches::prewLevel, "PrewLevel", value);
}

LevelController* LevelQueueSettings::CurrentLevelPrefab() const {
    const int n = Count();
    if (n == 0) {
        return nullptr;
    }
    int index = CurrentLevel();
    if (index < 0 || index >= n) {
        const int repaired = PositiveModulo(GlobalLevel(), n);
        Log::Warning("LevelQueueSettings - CurrentLevelPrefab: stored CurrentLevel " + std::to_string(index) +
                     " is outside the " + std::to_string(n) + " levels; playing level index " +
                     std::to_string(repaired) + ".");
        SetCurrentLevel(repaired);
        index = repaired;
    }
    return levels[static_cast<std::size_t>(index)].Get();
}

void LevelQueueSettings::LevelUp() {
    // A hand-edited store could hold the largest int; progress then stays at the most that can still be shown as
    // "Level {GlobalLevel + 1}", rather than overflow.
    const int global = GlobalLevel();
    SetGlobalLevel(global < maxGlobalLevel ? global + 1 : maxGlobalLevel);
    ChooseNext();
}

void LevelQueueSettings::LevelDown() {
    const int global = GlobalLevel();
    SetGlobalLevel(global > INT_MIN ? global - 1 : global);
    if (GlobalLevel() < 0) {
        SetGlobalLevel(Count() - 1);
    }
    ChooseNext();
}

void LevelQueueSettings::ChooseNext() {
    SetPrewLevel(CurrentLevel());
    const int n = Count();
    if (n == 0) {
        // Nothing to choose from (a list that never loaded from a file); the counters are still kept.
    } else if (GlobalLevel() < n) {
        SetCurrentLevel(GlobalLevel());
    } else if (getNextType == QueueGetNextType::Random) {
        // One draw per candidate, in index order; the smallest wins, the lower index on a tie.
        int chosen = -1;
        float smallest = 0;
        for (int candidate = 0; candidate < n; ++candidate) {
            if (candidate == PrewLevel()) {
                continue;
            }
            const float draw = Random::value();
            if (chosen < 0 || draw < smallest) {
                chosen = candidate;
                smallest = draw;
            }
        }
        // A single level has no other to go to: it is played again.
        SetCurrentLevel(chosen >= 0 ? chosen : 0);
    } else {
        SetCurrentLevel(GlobalLevel() % n);
    }
    // One save for the whole step, so the file never holds half of it.
    PlayerPrefsUtils::Store().Save();
}

} // namespace powder
