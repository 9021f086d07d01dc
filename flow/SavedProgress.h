#pragma once

#include <optional>
#include <string>

namespace powder {

class SettingsStore;

/// What the player has achieved, kept in the settings store beside the level queue's counters: for each level
/// won, its best results (fewest grains laid, fastest win), and whether sound is on. An entry that does not
/// read back (another type, bad text, a number out of range) counts as none, as the queue's counters do.
class SavedProgress {
public:
    /// A level's best results; each may come from a different win.
    struct Best {
        int grains = 0;
        double seconds = 0;
        bool operator==(const Best&) const = default;
    };
    /// What a win changed.
    struct Recorded {
        Best best;
        /// Whether this was the level's first win.
        bool first = false;
        bool fewerGrains = false;
        bool faster = false;
    };

    explicit SavedProgress(SettingsStore& store) : store(store) {}

    /// The level's best results, none while it has never been won. Levels are known by their names.
    std::optional<Best> BestOf(const std::string& level) const;
    bool Completed(const std::string& level) const { return BestOf(level).has_value(); }
    /// Keeps a win of `level` with `grains` laid in `seconds`, and saves the store.
    Recorded RecordWin(const std::string& level, int grains, double seconds);

    /// On unless the player switched it off.
    bool SoundOn() const;
    /// Keeps the choice and saves the store.
    void SetSoundOn(bool on);

    /// The store key of a level's best results, and its text for a result.
    static std::string KeyOf(const std::string& level);
    static std::string Text(const Best& best);
    /// The result a text gives, none when it is not exactly what `Text` writes.
    static std::optional<Best> Parse(const std::string& text);

    static constexpr const char* soundKey = "SoundOn";

private:
    SettingsStore& store;
};

} // namespace powder
