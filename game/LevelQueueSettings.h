#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/SettingsAsset.h"
#include "game/LevelController.h"

#include <climits>
#include <vector>

namespace powder {

/// The game's level templates and which one is played next. Three counters kept in the settings store make the
/// player's progress survive restarts: `GlobalLevel` (levels won so far, less debug steps back), `CurrentLevel`
/// (the index of the level to play) and `PrewLevel` (the index of the level played before it). The list is
/// played in order first; past its end the queue cycles through it again or picks at random a level other
/// than the one just played.
class LevelQueueSettings : public SettingsAsset {
public:
    enum class QueueGetNextType { Cycle = 0, Random = 1 };
    friend constexpr EnumValues ValuesOf(QueueGetNextType) { return {0, 1}; }

    QueueGetNextType getNextType = QueueGetNextType::Random;
    /// The level templates in play order; never empty in a loaded file.
    std::vector<Ref<LevelController>> levels;
    /// Not consulted by the queue.
    std::vector<Ref<LevelController>> notRandomedLevels;

    void Fields(FieldVisitor& v) override;
    /// An empty list, or an entry that names no level, refuses the file.
    std::optional<FieldProblem> CheckFields() const override;

    // The counters, in the running engine's settings store. A read takes the cached value, or the stored one
    // (0 when absent) when the cache is negative; a write sets the cache and the stored value. The caches
    // belong to the store they were read from: another store (or the same one reloaded) starts them afresh.
    static int CurrentLevel();
    static void SetCurrentLevel(int value);
    static int GlobalLevel();
    static void SetGlobalLevel(int value);
    static int PrewLevel();
    static void SetPrewLevel(int value);

    /// The template to play now: `levels[CurrentLevel]`. A stored index outside the list (a list shortened by
    /// an update) is replaced, and stored, by `GlobalLevel` taken modulo the list's length, so the player
    /// keeps their progress; null only when the list is empty.
    LevelController* CurrentLevelPrefab() const;

    /// The most progress a win makes: one less than the largest int, so that "Level {GlobalLevel + 1}" and the
    /// level reported to analytics stay in range.
    static constexpr int maxGlobalLevel = INT_MAX - 1;

    /// Steps forward (a win): `GlobalLevel` + 1 (at most `maxGlobalLevel`), then the next level; the counters
    /// are saved.
    void LevelUp();
    /// Steps back (debug): `GlobalLevel` - 1, or the last level from 0, then as `LevelUp`.
    void LevelDown();

private:
    /// Chooses `CurrentLevel` for the new `GlobalLevel`, after `PrewLevel` took the one just played.
    void ChooseNext();
    int Count() const { return static_cast<int>(levels.size()); }
};

} // namespace powder
