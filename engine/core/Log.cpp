#include "engine/core/Log.h"

#include "engine/core/LogCapture.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace powder {
namespace {

struct LogState {
    std::mutex mutex;
    Log::Sink sink;
    std::vector<LogCapture*> captures;
};

LogState& Shared() {
    // Never destroyed, so code logging from static destructors or atexit handlers still works.
    static auto* state = new LogState;
    return *state;
}

void WriteToStderr(const Log::Entry& entry) {
    std::string line = Log::FormatLine(entry);
    line += '\n';
    // One write per line so lines from different threads do not interleave.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace

void Log::Info(std::string_view text) {
    Write(Level::Info, text);
}

void Log::Warning(std::string_view text) {
    Write(Level::Warning, text);
}

void Log::Error(std::string_view text) {
    Write(Level::Error, text);
}

void Log::Write(Level level, std::string_view text) {
    LogState& state = Shared();
    Sink sink;
    {
        std::lock_guard lock(state.mutex);
        if (!state.captures.empty()) {
            state.captures.back()->entries.push_back(Entry{level, std::string(text)});
            return;
        }
        sink = state.sink;
    }
    // Called outside the lock so a sink may log, and slow sinks do not serialise other threads' captures.
    const Entry entry{level, std::string(text)};
    if (sink) {
        sink(entry);
    } else {
        WriteToStderr(entry);
    }
}

void Log::SetSink(Sink sink) {
    LogState& state = Shared();
    std::lock_guard lock(state.mutex);
    state.sink = std::move(sink);
}

std::string_view Log::LevelName(Level level) {
    switch (level) {
    case Level::Info:
        return "info";
    case Level::Warning:
        return "warning";
    case Level::Error:
        return "error";
    }
    return "unknown";
}

std::string Log::FormatLine(const Entry& entry) {
    std::string line = "[";
    line += LevelName(entry.level);
    line += "] ";
    line += entry.text;
    return line;
}

void Log::Attach(LogCapture& capture) {
    LogState& state = Shared();
    std::lock_guard lock(state.mutex);
    state.captures.push_back(&capture);
}

void Log::Detach(LogCapture& capture) {
    LogState& state = Shared();
    std::lock_guard lock(state.mutex);
    // Searched from the back: captures normally end in reverse order, but one ending early must not leave a
    // dangling pointer behind.
    const auto found = std::find(state.captures.rbegin(), state.captures.rend(), &capture);
    if (found != state.captures.rend()) {
        state.captures.erase(std::next(found).base());
    }
}

} // namespace powder
