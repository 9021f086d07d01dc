#include "engine/core/Log.h"

#include "engine/core/EngineContext.h"
#include "engine/core/LogCapture.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace powder {
namespace {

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
    EngineContext* context = &EngineContext::Active();
    for (;;) {
        Sink sink;
        {
            std::lock_guard lock(context->logMutex);
            if (!context->logCaptures.empty()) {
                context->logCaptures.back()->entries.push_back(Entry{level, std::string(text)});
                return;
            }
            sink = context->logSink;
        }
        // Called outside the lock so a sink may log, and slow sinks do not serialise other threads' captures.
        if (sink) {
            sink(Entry{level, std::string(text)});
            return;
        }
        EngineContext& own = EngineContext::ThreadOwn();
        if (context == &own) {
            WriteToStderr(Entry{level, std::string(text)});
            return;
        }
        context = &own;
    }
}

void Log::SetSink(Sink sink) {
    EngineContext& context = EngineContext::Active();
    std::lock_guard lock(context.logMutex);
    context.logSink = std::move(sink);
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

void Log::Attach(LogCapture& capture, EngineContext& context) {
    std::lock_guard lock(context.logMutex);
    capture.context = context.Id();
    context.logCaptures.push_back(&capture);
}

void Log::Detach(LogCapture& capture) {
    EngineContext* context = EngineContext::Find(capture.context);
    if (context == nullptr) {
        return;
    }
    std::lock_guard lock(context->logMutex);
    // Searched from the back: captures normally end in reverse order, but one ending early must not leave a
    // dangling pointer behind.
    auto& captures = context->logCaptures;
    const auto found = std::find(captures.rbegin(), captures.rend(), &capture);
    if (found != captures.rend()) {
        captures.erase(std::next(found).base());
    }
    capture.context = 0;
}

} // namespace powder
