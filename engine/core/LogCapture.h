#pragma once

#include "engine/core/Log.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace powder {

/// For tests: while alive, log lines are recorded in entries instead of reaching the sink.
/// With nested captures the innermost (most recently made) one gets the lines. Lines from other threads are
/// recorded too; read entries only once those threads have stopped logging.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Whether any recorded line contains text as a substring.
    bool Contains(std::string_view text) const;

    std::size_t Count(Log::Level level) const;

    std::vector<Log::Entry> entries;
};

} // namespace powder
