#include "app/CommandLine.h"

#include "app/Command.h"
#include "app/CommandOptions.h"
#include "engine/core/Application.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <exception>
#include <string>
#include <vector>

namespace powder {

namespace {

/// The commands, in the order `powder --help` lists them.
std::vector<Command> Commands() {
    return {SceneCommand(),      RenderCommand(), StatsCommand(), RunCommand(),  CheckCommand(),
            RecordPathCommand(), PlayCommand(),   EditCommand(),  SoakCommand(), ScreensCommand()};
}

// CLI11 does not pass a version flag down to subcommands, so the program and its subcommands are
// each given one; that makes both powder --version and powder run --version work.
void AddVersion(CLI::App& app) {
    app.set_version_flag("--version", "powder " + std::string(Application::Version()));
}

} // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // A file-size limit then fails the write with "File too large", which is reported, rather than killing the
    // program in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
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

    // A first word that is no command: say so, rather than that a command is required.
    if (argc > 1 && argv[1][0] != '-') {
        const std::string word = argv[1];
        std::string names;
        bool known = false;
        for (const Defined& d : defined) {
            known = known || d.command->get_name() == word;
            names += (names.empty() ? "" : ", ") + d.command->get_name();
        }
        if (!known) {
            err << "powder: " << Quoted(word) << " is not a command; the commands are " << names << "\n"
                << "Run with --help for more information.\n";
            return 2;
        }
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
            try {
                return d.run(out, err);
            } catch (const std::exception& failure) {
                // The last guard: what a command did not foresee is reported and ends it, never an abort.
                err << "powder " << d.command->get_name() << ": " << failure.what() << "\n";
                return 2;
            }
        }
    }
    return 2;
}

} // namespace powder
