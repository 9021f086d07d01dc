#pragma once

#include <functional>
#include <ostream>

namespace CLI {
class App;
} // namespace CLI

namespace powder {

/// What a command does once its command line has been read: the exit status.
using CommandRun = std::function<int(std::ostream& out, std::ostream& err)>;

/// One subcommand of the `powder` program: its name, the line `powder --help` shows for it, and its options
/// with its run.
struct Command {
    const char* name;
    const char* description;
    /// Adds the command's options to its subcommand and returns its run, which reads the values they parse into.
    CommandRun (*define)(CLI::App& command);
};

// The commands, each defined beside its run.
Command SceneCommand();
Command RenderCommand();
Command StatsCommand();
Command RunCommand();
Command CheckCommand();
Command RecordPathCommand();
Command PlayCommand();
Command EditCommand();
Command SoakCommand();
Command ScreensCommand();

} // namespace powder
