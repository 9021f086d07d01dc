#pragma once

#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace powder {

/// For tests: while alive, the log lines of one context (see `Log`) are recorded in entries instead of reaching
/// its sink: those of the context active when the capture is made, or of the one given. With nested captures of
/// one context the innermost (most recently made) one gets the lines. Lines other threads write into that
/// context are recorded too; read entries only once those threads have stopped logging.
class LogCapture {
public:
    LogCapture();
    explicit LogCapture(EngineContext& context);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Whether any recorded line contains text as a substring.
    bool Contains(std::string_view text) const;

    std::size_t Count(Log::Level level) const;

    std::vector<Log::Entry> entries;

private:
    friend class EngineContext;
    friend class Log;
    /// The id of the context it records; 0 once that context has gone.
    std::uint32_t context = 0;
};

} // namespace powder
