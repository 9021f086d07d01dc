#pragma once

#include "engine/assets/Json.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace powder {

/// The analytics service clients' transport: one JSON object per line, each with a UTC timestamp, the session id
/// and the service, appended to a log file (or sent nowhere). A line is written whole or not at all, so a crash
/// leaves at most a torn last line, which the reader skips.
class AnalyticsLog {
public:
    /// Writes the session's lines to `path`, or nowhere when it is nullopt. The file and its folder are made on
    /// the first line; the session id is fresh for each log.
    explicit AnalyticsLog(std::optional<std::filesystem::path> path);
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    /// Appends {"time", "session", "service", then `fields`} as one line. False when the line could not be
    /// written; the first failure of a log is reported as an error line, and nothing of the line stays in the file.
    bool Write(std::string_view service, JsonValue::Object fields);

    const std::optional<std::filesystem::path>& Path() const { return path; }
    const std::string& SessionId() const { return sessionId; }

    /// Where the logs that analytics of the active engine opens from now on write: each engine's own choice,
    /// else the one made on its thread outside any engine. Nowhere by default: only `play` chooses the player's
    /// log (PlayerLog); other commands and tests choose a throwaway file or leave it.
    static void SetDestination(std::optional<std::filesystem::path> destination);
    static std::optional<std::filesystem::path> Destination();

    /// The name of the environment variable that chooses the player's log: a path, or "off".
    static constexpr std::string_view environmentVariable = "POWDER_ANALYTICS_LOG";

    /// The player's log, in order of precedence: `setting` when not empty (a path, or "off" for none), else
    /// $POWDER_ANALYTICS_LOG (the same), else $XDG_STATE_HOME/powder/analytics.jsonl when that is absolute, else
    /// $HOME/.local/state/powder/analytics.jsonl; nullopt when switched off or when there is no home.
    static std::optional<std::filesystem::path> PlayerLog(std::string_view setting = "");

    /// For tests: sets the active context's destination while alive and restores its previous one after.
    class DestinationOverride {
    public:
        explicit DestinationOverride(std::optional<std::filesystem::path> destination);
        ~DestinationOverride();
        DestinationOverride(const DestinationOverride&) = delete;
        DestinationOverride& operator=(const DestinationOverride&) = delete;

    private:
        /// The id of the context whose destination it sets, and what that context had chosen before.
        std::uint32_t context;
        bool chosenBefore = false;
        std::optional<std::filesystem::path> previous;
    };

    /// What a log file holds: its records (JSON objects), in file order, and a warning for each line skipped.
    struct Contents {
        std::vector<JsonValue> records;
        /// The line of the file each record was read from, counted from 1.
        std::vector<std::size_t> lineNumbers;
        std::vector<std::string> warnings;
        /// Set when the file could not be read at all.
        std::optional<std::string> error;
    };
    /// Reads a log whole (see `ReadRecords`).
    static Contents Read(const std::filesystem::path& file);

    /// The longest line a log may hold; a longer one is skipped, unread, with a warning.
    static constexpr std::size_t maxLineBytes = 1 << 20;
    /// Reads a log as a stream of lines, in memory bounded by the longest line, and hands each record (a JSON
    /// object) to `record` with its line number (from 1), in file order. A last line without its newline is a torn
    /// write and is skipped with a warning, as is any line that is not a JSON object or is longer than
    /// `maxLineBytes`; warnings go to `warning` and name the file and the line. Returns the error that kept the
    /// file from being read at all: missing, unreadable, or not a regular file (a folder, a device, a pipe).
    static std::optional<std::string> ReadRecords(const std::filesystem::path& file,
                                                  const std::function<void(JsonValue, std::size_t)>& record,
                                                  const std::function<void(std::string)>& warning);

private:
    bool Open();

    std::optional<std::filesystem::path> path;
    std::string sessionId;
    int descriptor = -1;
    bool failed = false;
};

} // namespace powder
