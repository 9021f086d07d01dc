#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace powder {

/// Persistent key-value settings (ints, floats, strings) kept in one JSON file.
/// Reading a key stored with another type gives the default. One object is not synchronised: use it from the game
/// thread. Several stores (in this process or others) may share one file: each save writes what that store
/// changed over what the file holds then, under a lock, so none loses another's keys.
class SettingsStore {
public:
    /// A store for the file at path; starts empty until Load. An empty path gives a store kept in memory alone
    /// (the throwaway store of replays): it loads nothing and every save succeeds without writing.
    explicit SettingsStore(std::filesystem::path path);

    /// The running engine's store: the one given to `SetInstance`, else the one at DefaultPath(), loaded on the
    /// first call. Each engine has its own.
    static SettingsStore& Instance();
    /// Makes `store` the running engine's store (a throwaway one for replays, say).
    static void SetInstance(std::shared_ptr<SettingsStore> store);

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

    /// Atomically replaces the file (a temporary of its own beside it, synced, renamed over it, then the folder
    /// synced), creating its folder if needed: a crash at any moment leaves the old file or the new one. Holding
    /// an advisory lock on its folder, it reads the file again and writes what it holds with this
    /// store's own changes since its Load or last save (keys set and deleted) over it, so that another store
    /// saving the same file meanwhile loses nothing; the store then holds what it wrote. On failure logs one
    /// error, leaves any previous file untouched and returns false. A store kept in memory because its file could
    /// not be read (see Load) writes nothing and returns false without logging again. Every false counts in
    /// `FailedSaves`.
    bool Save();
    /// Saves that returned false since the store was made, so that a front end can say its progress was not kept.
    int FailedSaves() const { return failedSaves; }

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

    /// The locked read, merge and write of `Save`.
    bool Write();

    std::filesystem::path path;
    std::uint64_t identity;
    std::map<std::string, Value, std::less<>> values;
    /// Keys set or deleted since the last Load or save; with `clearedAll`, every key the file held is gone too.
    std::set<std::string, std::less<>> changed;
    bool clearedAll = false;
    bool inMemoryOnly = false;
    int failedSaves = 0;
};

} // namespace powder
