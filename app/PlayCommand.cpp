#include "app/Command.h"
#include "app/CommandOptions.h"
#include "app/GameWindow.h"
#include "app/RenderCommand.h"
#include "game/AnalyticsLog.h"

#include <memory>
#include <string>
#include <vector>

namespace powder {

namespace {

/// What `powder play` reads from its command line.
struct PlayArguments {
    PlayOptions options;
    std::string size;
    std::vector<std::string> levels;
    std::string record;
    std::string replay;
    std::string settings;
    std::string analyticsLog;
};

CommandRun DefinePlay(CLI::App& command) {
    auto args = std::make_shared<PlayArguments>();
    command.add_option("levels", args->levels, "level files to play in this order, cycling, on a fresh store");
    command
        .add_option("--record", args->record,
                    "write what each attempt played to FILE's folder as <stem>-<level>-<attempt>.json, never over "
                    "an existing file")
        ->check(NonEmpty("a recording file"));
    command.add_option("--replay", args->replay, "a recording played back as the player's input in every attempt")
        ->check(NonEmpty("a recording file"));
    command.add_option("--settings", args->settings, "the settings store to play on (default: the player's)")
        ->check(NonEmpty("a settings file"));
    command
        .add_option("--analytics-log", args->analyticsLog,
                    std::string("the analytics log to append to, or 'off' for none (default: $") +
                        std::string(AnalyticsLog::environmentVariable) +
                        ", else $XDG_STATE_HOME/powder/analytics.jsonl, else ~/.local/state/powder/analytics.jsonl)")
        ->check(NonEmpty("a log file or 'off'"));
    command.add_option("--scene", args->options.scene, "the scene file played, under the assets folder")
        ->capture_default_str();
    command.add_flag("--debug", args->options.debug,
                     "level-author mode: previous and next level with Page Up and Page Down and the debug buttons; "
                     "colliders, reaches and bounds in the overlay");
    command.add_option("--size", args->size, "window size, WxH (each 1 to 8192; default 540x960)")
        ->check(PictureSize());
    return [args](std::ostream& out, std::ostream& err) {
        PlayOptions options = args->options;
        if (!args->size.empty()) {
            RenderOptions size;
            ParseSize(args->size, size);
            options.width = size.width;
            options.height = size.height;
        }
        options.levels.assign(args->levels.begin(), args->levels.end());
        if (!args->record.empty()) {
            options.record = args->record;
        }
        if (!args->replay.empty()) {
            options.replay = args->replay;
        }
        if (!args->settings.empty()) {
            options.settings = args->settings;
        }
        // The player's log, written by default: it is what `powder stats` reads.
        options.analyticsLog = AnalyticsLog::PlayerLog(args->analyticsLog);
        GameWindow window(options);
        if (!window.Ok()) {
            err << "powder play: " << window.Error() << "\n";
            return 1;
        }
        out << GameWindow::KeysHelp() << std::flush;
        const int status = window.Run();
        if (status != 0) {
            err << "powder play: " << window.Error() << "\n";
        }
        return status;
    };
}

} // namespace

Command PlayCommand() {
    return {"play",
            "Opens a window to play in with the mouse or a finger: the saved progress, or the level files given (as "
            "'run' plays them; F5 reads them again).",
            DefinePlay};
}

} // namespace powder
