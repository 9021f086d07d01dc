#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace powder {

/// Persistent key-value settings (ints, floats, strings) kept in one JSON file.
/// Reading a key stored with another type gives the default. Not synchronised: use from the game thread.
class SettingsStore {
public:
    /// A store for the file at path; starts empty until Load.
    explicit SettingsStore(std::filesystem::path path);

    /// The process-wide store at DefaultPath(), loaded on the first call. Game code uses the engine's store.
    static SettingsStore& Instance();

    /// A number no other store of this process has had, renewed by every Load and deletion: what was cached
    /// from a store with another identity was read from other values.
    std::uint64_t Identity() const { return identity; }

    /// $POWDER_SETTINGS_PATH if set; else $XDG_DATA_HOME/powder/settings.json (when absolute); else
    /// $HOME/.local/share/powder/settings.json; else ./powder-settings.json. Empty variables count as unset.
    static std::filesystem::path DefaultPath();

    void SetInt(std::string_view key, int value);
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Atomically replaces the file with the current values (temp file beside it, synced, renamed over it, then the
    /// folder synced), creating its folder if needed: a crash at any moment leaves the old file or the new one.
    /// On failure logs one error, leaves any previous file untouched and returns false. A store kept in memory
    /// only (see Load) writes nothing and returns false without logging again.
    bool Save() const;

    /// Replaces the values with the file's. A missing file gives an empty store. A file that cannot be parsed (or
    /// is too large) gives an empty store and one logged error, and is renamed to "<name>.corrupt" (or
    /// "<name>.corrupt.N") so it is kept and later saves do not overwrite it. A file that cannot be read
    /// (permissions, a folder) or moved aside gives an empty store kept in memory only, with one logged error
    /// that gives the reason: it is never overwritten.
    void Load();

    /// Whether saves are held back because the file could not be read or moved aside at the last Load.
    bool InMemoryOnly() const { return inMemoryOnly; }

    /// Changes the file later Save and Load calls use; does not load.
    void SetPath(std::filesystem::path path);
    const std::filesystem::path& Path() const { return path; }

private:
    using Value = std::variant<int, float, std::string>;

    template <typename T>
    T Get(std::string_view key, T defaultValue) const;

    std::filesystem::path path;
    std::uint64_t identity;
    std::map<std::string, Value, std::less<>> values;
    bool inMemoryOnly = false;
};

} // namespace powder
