#include "game/AnalyticsLog.h"

#include "engine/core/Clock.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace powder {

namespace {

/// Each engine's own, so that engines playing at once write where each was told; an engine that was told
/// nothing writes where its thread was told outside any engine.
struct Chosen {
    bool chosen = false;
    std::optional<std::filesystem::path> path;
};
EngineLocal<Chosen> destinations;

std::string NewSessionId() {
    // Not the engine's generator: the game reseeds that one, and a session id must differ between runs.
    std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string id(16, '0');
    for (char& c : id) {
        c = "0123456789abcdef"[digit(device)];
    }
    return id;
}

// Only the exact text "off" disables logging; "Off" would be taken as a file name.
std::optional<std::filesystem::path> FromSetting(std::string_view setting) {
    if (setting == "off") {
        return std::nullopt;
    }
    return std::filesystem::path(setting);
}

// An empty variable counts as unset. The pointer belongs to the environment and may be invalidated
// by a later change to it, so callers turn it into a path at once.
const char* NonEmptyVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

} // namespace

AnalyticsLog::AnalyticsLog(std::optional<std::filesystem::path> path)
    : path(std::move(path)), sessionId(NewSessionId()) {}

AnalyticsLog::~AnalyticsLog() {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

// Needs a path, which Write checks first. A folder error is ignored because the open then fails
// and supplies the reason. On failure the descriptor stays negative, so the next Write tries
// again.
bool AnalyticsLog::Open() {
    std::error_code ignored;
    if (path->has_parent_path()) {
        std::filesystem::create_directories(path->parent_path(), ignored);
    }
    descriptor = ::open(path->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    return descriptor >= 0;
}

bool AnalyticsLog::Write(std::string_view service, JsonValue::Object fields) {
    if (!path) {
        return true;
    }
    JsonValue::Object record;
    record.reserve(fields.size() + 3);
    record.emplace_back("time", Clock::ToRoundTrip(Clock::UtcNow()));
    record.emplace_back("session", sessionId);
    record.emplace_back("service", service);
    for (auto& field : fields) {
        record.push_back(std::move(field));
    }
    const std::string line = JsonValue(std::move(record)).Dump() + "\n";

    const char* failure = nullptr;
    int error = 0;
    if (descriptor < 0 && !Open()) {
        failure = "cannot open";
        error = errno;
    } else {
        struct stat before {};
        // The size before the append is the point to cut back to; without it a partial line cannot
        // be removed.
        const bool sized = ::fstat(descriptor, &before) == 0;
        ssize_t written = -1;
        // An interrupted call that returns -1 has written nothing, so repeating it cannot
        // duplicate bytes.
        do {
            written = ::write(descriptor, line.data(), line.size());
        } while (written < 0 && errno == EINTR);
        if (written != static_cast<ssize_t>(line.size())) {
            // A short write sets no errno, so a full disk is assumed as the reason.
            error = written < 0 ? errno : ENOSPC;
            failure = "cannot append to";
            // One write() of the whole line; if only part of it went in (a full disk), take that part back so
            // no torn line is left before the next.
            if (written > 0 && sized) {
                // If 50 bytes of a 120-byte line reach a 900-byte file, this cuts it back to 900.
                // The result is not acted on, as the write already counts as failed.
                [[maybe_unused]] const int truncated = ::ftruncate(descriptor, before.st_size);
            }
        }
    }
    if (failure == nullptr) {
        return true;
    }
    // Later failures still return false but stay quiet, so a full disk does not flood the error
    // log.
    if (!failed) {
        failed = true;
        Log::Error(std::string("analytics log: ") + failure + " " + path->string() + ": " + std::strerror(error));
    }
    return false;
}

void AnalyticsLog::SetDestination(std::optional<std::filesystem::path> destination) {
    destinations = Chosen{true, std::move(destination)};
}

std::optional<std::filesystem::path> AnalyticsLog::Destination() {
    if (const Chosen& own = destinations.Get(); own.chosen) {
        return own.path;
    }
    return destinations.In(EngineContext::ThreadOwn()).path;
}

std::optional<std::filesystem::path> AnalyticsLog::PlayerLog(std::string_view setting) {
    if (!setting.empty()) {
        return FromSetting(setting);
    }
    if (const char* chosen = NonEmptyVariable(std::string(environmentVariable).c_str())) {
        return FromSetting(chosen);
    }
    // A relative value is passed over and HOME decides instead.
    if (const char* state = NonEmptyVariable("XDG_STATE_HOME"); state != nullptr && *state == '/') {
        return std::filesystem::path(state) / "powder" / "analytics.jsonl";
    }
    if (const char* home = NonEmptyVariable("HOME")) {
        return std::filesystem::path(home) / ".local" / "state" / "powder" / "analytics.jsonl";
    }
    return std::nullopt;
}

AnalyticsLog::DestinationOverride::DestinationOverride(std::optional<std::filesystem::path> destination)
    : context(EngineContext::Active().Id()) {
    const Chosen& before = destinations.Get();
    chosenBefore = before.chosen;
    previous = before.path;
    SetDestination(std::move(destination));
}

AnalyticsLog::DestinationOverride::~DestinationOverride() {
    // Given back to the context it was made in, whichever is active now.
    if (EngineContext* owner = EngineContext::Find(context)) {
        destinations.In(*owner) = Chosen{chosenBefore, std::move(previous)};
    }
}

AnalyticsLog::Contents AnalyticsLog::Read(const std::filesystem::path& file) {
    Contents contents;
    contents.error = ReadRecords(
        file,
        [&contents](JsonValue record, std::size_t line) {
            contents.records.push_back(std::move(record));
            contents.lineNumbers.push_back(line);
        },
        [&contents](std::string warning) { contents.warnings.push_back(std::move(warning)); });
    return contents;
}

std::optional<std::string> AnalyticsLog::ReadRecords(const std::filesystem::path& file,
                                                     const std::function<void(JsonValue, std::size_t)>& record,
                                                     const std::function<void(std::string)>& warning) {
    // Without blocking, so that a pipe given by mistake is refused rather than waited on.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return file.string() + ": cannot open: " + std::strerror(errno);
    }
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        return file.string() + ": cannot read: " + std::strerror(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return file.string() + ": is a folder, expected a log file";
    }
    if (!S_ISREG(info.st_mode)) {
        return file.string() + ": is not a regular file, expected a log file";
    }

    std::string line;
    bool tooLong = false;
    std::size_t lineNumber = 1;
    const auto finish = [&] {
        const std::string where = file.string() + ": line " + std::to_string(lineNumber) + ": ";
        if (tooLong) {
            warning(where + "skipped, longer than " + std::to_string(maxLineBytes) + " bytes");
        } else if (!line.empty()) {
            std::string error;
            std::optional<JsonValue> parsed = JsonValue::Parse(line, &error);
            if (!parsed) {
                warning(where + "skipped, " + error);
            } else if (!parsed->IsObject()) {
                warning(where + "skipped, expected a JSON object");
            } else {
                record(std::move(*parsed), lineNumber);
            }
        }
        line.clear();
        tooLong = false;
        ++lineNumber;
    };
    char buffer[1 << 16];
    while (true) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return file.string() + ": cannot read: " + std::strerror(errno);
        }
        if (got == 0) {
            break;
        }
        std::string_view chunk(buffer, static_cast<std::size_t>(got));
        while (!chunk.empty()) {
            const std::size_t end = chunk.find('\n');
            const std::string_view piece = chunk.substr(0, end);
            if (!tooLong && line.size() + piece.size() > maxLineBytes) {
                // The rest of the line is read past, never kept.
                tooLong = true;
                line.clear();
            }
            if (!tooLong) {
                line.append(piece);
            }
            if (end == std::string_view::npos) {
                break;
            }
            finish();
            chunk.remove_prefix(end + 1);
        }
    }
    if (tooLong || !line.empty()) {
        warning(file.string() + ": line " + std::to_string(lineNumber) +
                ": skipped a torn last line (no newline at its end)");
    }
    return std::nullopt;
}

} // namespace powder
