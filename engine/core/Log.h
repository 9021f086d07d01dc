#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace powder {

class LogCapture;

/// Engine log. Lines go to the innermost live LogCapture if any, else to the sink (stderr by default).
/// Safe to call from any thread.
class Log {
public:
    enum class Level { Info, Warning, Error };

    struct Entry {
        Level level;
        std::string text;
    };

    using Sink = std::function<void(const Entry&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(Level level, std::string_view text);

    /// Replaces the sink that receives lines no capture takes; nullptr restores the stderr sink.
    /// The sink may be called from several threads at once and may itself log.
    static void SetSink(Sink sink);

    /// "info", "warning" or "error".
    static std::string_view LevelName(Level level);

    /// The stderr sink's line, without newline: "[info] text".
    static std::string FormatLine(const Entry& entry);

private:
    friend class LogCapture;

    static void Attach(LogCapture& capture);
    static void Detach(LogCapture& capture);
};

} // namespace powder
