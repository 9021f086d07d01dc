#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace powder {

class EngineContext;
class LogCapture;

/// Engine log. Each engine has its own (see `EngineContext`): a line goes to the innermost live capture of the
/// active context, else to that context's sink; an engine with neither passes it on to the log of the calling
/// thread's own context, whose innermost capture, else sink, else stderr takes it. So a capture or sink set
/// outside any engine sees every engine on that thread that has none of its own.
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

    /// Replaces the active context's sink, which receives the lines no capture of that context takes; nullptr
    /// takes it away (the lines go on to the thread's own log, or to stderr from there).
    /// The sink may be called from several threads at once and may itself log.
    static void SetSink(Sink sink);

    /// "info", "warning" or "error".
    static std::string_view LevelName(Level level);

    /// The stderr sink's line, without newline: "[info] text".
    static std::string FormatLine(const Entry& entry);

private:
    friend class LogCapture;

    static void Attach(LogCapture& capture, EngineContext& context);
    static void Detach(LogCapture& capture);
};

} // namespace powder
