#include "app/StatsCommand.h"

#include "app/Command.h"
#include "app/CommandOptions.h"
#include "engine/assets/Json.h"
#include "engine/core/Clock.h"
#include "game/AnalyticsLog.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace powder {

namespace {

/// A level as the log names it; unknown when an abandoned attempt was begun without a progression start.
struct LevelKey {
    std::optional<int> level;

    friend bool operator<(const LevelKey& a, const LevelKey& b) {
        // Known levels in order, the unknown one last.
        if (a.level.has_value() != b.level.has_value()) {
            return a.level.has_value();
        }
        // Reached only when both levels are known or both unknown. Two unknown ones compare 0 with
        // 0 and count as equal, so all of them share one row.
        return a.level.value_or(0) < b.level.value_or(0);
    }
};

// `attempts` equals the sum of the four outcome counts. `durations` can be shorter, as only
// attempts with a usable begin and end time add to it.
struct LevelRow {
    int attempts = 0;
    int wins = 0;
    int losses = 0;
    int restarts = 0;
    int abandoned = 0;
    std::vector<double> durations;
};

// An attempt that has begun but not ended. Its level is the fallback for when the end record gives
// none.
struct OpenAttempt {
    std::optional<Clock::TimePoint> begun;
    std::optional<int> level;
};

struct SessionState {
    std::optional<OpenAttempt> open;
    /// The level of the latest progression start not yet taken by a begin.
    std::optional<int> startedLevel;
};

// The word "game" becomes -1, and otherwise the whole text must be a number: "12" gives 12, while
// "12a" and an empty text give none.
std::optional<int> ParseLevel(const std::string* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    if (*text == "game") {
        return -1;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<Clock::TimePoint> TimeOf(const JsonValue& record) {
    const std::string* text = record.FindString("time");
    return text != nullptr ? Clock::ParseRoundTrip(*text) : std::nullopt;
}

bool Is(const std::string* text, std::string_view expected) {
    return text != nullptr && *text == expected;
}

class Tally {
public:
    explicit Tally(std::function<void(const std::string&)> warn) : warn(std::move(warn)) {}

    void Add(const JsonValue& record, std::size_t line) {
        // Records without a session text share the entry under the empty name.
        SessionState& session = sessions[Text(record, "session")];
        const std::string* service = record.FindString("service");
        const std::string* event = record.FindString("event");
        if (Is(service, "GA") && Is(event, "progression") && Is(record.FindString("status"), "Start")) {
            session.startedLevel = ParseLevel(record.FindString("progression02"));
        } else if (Is(service, "Flurry") && Is(event, "event") && Is(record.FindString("name"), "Level Ended")) {
            const JsonValue* timed = record.Find("timed");
            // Only a timed event opens an attempt, as only that kind is later closed by an
            // `endTimedEvent` record.
            if (timed == nullptr || timed->AsBool() != true) {
                return;
            }
            // A begin while another attempt is open means that one never got its end. Begin,
            // begin, Win thus counts one abandoned attempt and one win.
            Close(session);
            session.open = OpenAttempt{TimeOf(record), session.startedLevel};
            // Used up by this begin, so a later begin without its own progression start gets an
            // unknown level and not this one.
            session.startedLevel.reset();
        } else if (Is(service, "Flurry") && Is(event, "endTimedEvent") &&
                   Is(record.FindString("name"), "Level Ended")) {
            End(session, record, line);
        }
    }

    /// Every attempt still open at the end of the log was abandoned.
    const std::map<LevelKey, LevelRow>& Finish() {
        // The returned rows belong to this object. A second call changes nothing, since closed
        // sessions have no open attempt left.
        for (auto& [id, session] : sessions) {
            Close(session);
        }
        return rows;
    }

private:
    static std::string Text(const JsonValue& record, std::string_view key) {
        const std::string* text = record.FindString(key);
        return text != nullptr ? *text : std::string();
    }

    // Adds no duration, because an abandoned attempt has no end time.
    void Close(SessionState& session) {
        if (session.open) {
            LevelRow& row = rows[LevelKey{session.open->level}];
            ++row.attempts;
            ++row.abandoned;
            session.open.reset();
        }
    }

    void End(SessionState& session, const JsonValue& record, std::size_t line) {
        const JsonValue* parameters = record.Find("parameters");
        const std::string* type = parameters != nullptr ? parameters->FindString("LevelEndType") : nullptr;
        std::optional<int> level = ParseLevel(parameters != nullptr ? parameters->FindString("LevelNumber") : nullptr);
        if (!Is(type, "Win") && !Is(type, "Lose") && !Is(type, "Restart")) {
            warn("line " + std::to_string(line) +
                 ": an end of \"Level Ended\" without a known LevelEndType, not counted");
            return;
        }
        std::optional<double> seconds;
        if (session.open) {
            if (!level) {
                level = session.open->level;
            }
            const std::optional<Clock::TimePoint> ended = TimeOf(record);
            if (session.open->begun && ended && *ended >= *session.open->begun) {
                seconds = std::chrono::duration<double>(*ended - *session.open->begun).count();
            }
            session.open.reset();
        }
        LevelRow& row = rows[LevelKey{level}];
        ++row.attempts;
        if (*type == "Win") {
            ++row.wins;
        } else if (*type == "Lose") {
            ++row.losses;
        } else {
            ++row.restarts;
        }
        if (seconds) {
            row.durations.push_back(*seconds);
        }
    }

    std::function<void(const std::string&)> warn;
    std::map<std::string, SessionState> sessions;
    std::map<LevelKey, LevelRow> rows;
};

// Takes a copy because it sorts. The values 4, 1, 3, 2 give (2 + 3) / 2 = 2.5.
std::optional<double> Median(std::vector<double> values) {
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

std::string LevelName(const LevelKey& key) {
    if (!key.level) {
        return "?";
    }
    return *key.level == -1 ? "game" : std::to_string(*key.level);
}

std::string Fixed(double value, const char* suffix) {
    char buffer[64];
    // The buffer size bounds the output, so an overlong number is cut short.
    std::snprintf(buffer, sizeof buffer, "%.1f%s", value, suffix);
    return buffer;
}

void PrintTable(const std::map<LevelKey, LevelRow>& rows, std::ostream& out) {
    std::vector<std::vector<std::string>> cells{
        {"level", "attempts", "wins", "losses", "restarts", "abandoned", "win rate", "median time"}};
    for (const auto& [key, row] : rows) {
        const std::optional<double> median = Median(row.durations);
        // A row is only created together with its first attempt, so the division never meets 0.
        // One win in three attempts prints as "33.3%".
        cells.push_back({LevelName(key), std::to_string(row.attempts), std::to_string(row.wins),
                         std::to_string(row.losses), std::to_string(row.restarts), std::to_string(row.abandoned),
                         Fixed(100.0 * row.wins / row.attempts, "%"), median ? Fixed(*median, " s") : "-"});
    }
    // Widths need every cell, headings included, so all text is built before the first line is
    // printed.
    std::vector<std::size_t> widths(cells.front().size(), 0);
    for (const auto& line : cells) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            widths[i] = std::max(widths[i], line[i].size());
        }
    }
    for (const auto& line : cells) {
        std::string text;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // The level column reads left to right, the figures line up on the right.
            const std::string padding(widths[i] - line[i].size(), ' ');
            text += i == 0 ? line[i] + padding : "  " + padding + line[i];
        }
        out << text << "\n";
    }
}

// Here the win rate is a fraction from 0 to 1, not a percentage, and the level "game" appears as
// -1. An unknown level or a missing median becomes an empty value.
void PrintJson(const std::filesystem::path& log, const std::map<LevelKey, LevelRow>& rows, std::ostream& out) {
    JsonValue::Array levels;
    for (const auto& [key, row] : rows) {
        const std::optional<double> median = Median(row.durations);
        levels.push_back(JsonValue::Object{{"level", key.level ? JsonValue(*key.level) : JsonValue()},
                                           {"attempts", row.attempts},
                                           {"wins", row.wins},
                                           {"losses", row.losses},
                                           {"restarts", row.restarts},
                                           {"abandoned", row.abandoned},
                                           {"winRate", static_cast<double>(row.wins) / row.attempts},
                                           {"medianSeconds", median ? JsonValue(*median) : JsonValue()}});
    }
    out << JsonValue(JsonValue::Object{{"log", log.string()}, {"levels", std::move(levels)}}).Dump() << "\n";
}

} // namespace

int RunStats(const std::filesystem::path& log, const StatsOptions& options, std::ostream& out, std::ostream& err) {
    Tally tally([&](const std::string& warning) {
        err << "powder stats: warning: " << log.string() << ": " << warning << "\n";
    });
    // Line by line: a log of any size is read in the memory of its longest line.
    const std::optional<std::string> error = AnalyticsLog::ReadRecords(
        log, [&tally](const JsonValue& record, std::size_t line) { tally.Add(record, line); },
        [&err](const std::string& warning) { err << "powder stats: warning: " << warning << "\n"; });
    if (error) {
        err << "powder stats: " << *error << "\n";
        return 1;
    }
    const std::map<LevelKey, LevelRow>& rows = tally.Finish();
    if (options.json) {
        PrintJson(log, rows, out);
    } else if (rows.empty()) {
        out << "no level attempts in " << log.string() << "\n";
    } else {
        PrintTable(rows, out);
    }
    return 0;
}

Command StatsCommand() {
    return {"stats", "Summarises the analytics log per level.", [](CLI::App& command) -> CommandRun {
                struct Arguments {
                    StatsOptions options;
                    std::string log;
                };
                auto args = std::make_shared<Arguments>();
                command.add_option("--log", args->log, "the analytics log to read (default: the player's)")
                    ->check(NonEmpty("a log file"));
                command.add_flag("--json", args->options.json, "print the figures as JSON");
                return [args](std::ostream& out, std::ostream& err) {
                    const std::optional<std::filesystem::path> log =
                        args->log.empty() ? AnalyticsLog::PlayerLog() : std::optional<std::filesystem::path>(args->log);
                    if (!log) {
                        err << "powder stats: the analytics log is switched off; name one with --log FILE\n";
                        return 2;
                    }
                    return RunStats(*log, args->options, out, err);
                };
            }};
}

} // namespace powder
