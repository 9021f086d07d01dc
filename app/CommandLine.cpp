#include "app/CommandLine.h"

#include "app/Command.h"
#include "engine/core/Application.h"

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace powder {

namespace {

/// The commands, in the order `powder --help` lists them.
std::vector<Command> Commands() {
    return {SceneCommand(),      RenderCommand(), StatsCommand(), RunCommand(),    CheckCommand(),
            RecordPathCommand(), PlayCommand(),   EditCommand(),  SoakCommand(), ScreensCommand()};
}

void AddVersion(CLI::App& app) {
    app.set_version_flag("--version", "powder " + std::string(Application::Version()));
}

} // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app("Powder: a top-down puzzle game about laying trails of powder and setting them alight.", "powder");
    AddVersion(app);
    app.require_subcommand(1);

    struct Defined {
        CLI::App* command;
        CommandRun run;
    };
    std::vector<Defined> defined;
    for (const Command& command : Commands()) {
        CLI::App* sub = app.add_subcommand(command.name, command.description);
        AddVersion(*sub);
        defined.push_back({sub, command.define(*sub)});
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        for (const Defined& d : defined) {
            if (app.got_subcommand(d.command)) {
                out << d.command->help();
                return 0;
            }
        }
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "powder: " << error.what() << "\n"
            << "Run with --help for more information.\n";
        return 2;
    }

    for (const Defined& d : defined) {
        if (app.got_subcommand(d.command)) {
            return d.run(out, err);
        }
    }
    return 2;
}

} // namespace powder
