#include "app/Command.h"
#include "app/CommandOptions.h"
#include "app/LevelCheck.h"

#include <memory>
#include <string>
#include <vector>

namespace powder {

namespace {

/// What `powder check` reads from its command line.
struct CheckArguments {
    CheckOptions options;
    std::vector<std::string> levels;
    std::string recordings;
};

CommandRun DefineCheck(CLI::App& command) {
    auto args = std::make_shared<CheckArguments>();
    command.add_option("levels", args->levels,
                       "level files, or paths inside the assets folder (default: every level of the bundled queue)");
    command.add_option("--recordings", args->recordings,
                       "the folder of the recordings and hash files (default: the assets folder's recordings)");
    command.add_flag("--data-only", args->options.dataOnly, "check the levels' data alone, without replays");
    command
        .add_option("-j,--jobs", args->options.jobs, "levels checked at once, each on a thread of its own (1 to 64)")
        ->check(WholeNumber(1, 64, "jobs"))
        ->capture_default_str();
    command.add_flag("--update-hashes", args->options.updateHashes,
                     "rewrite each level's hash file from its winning recording, when that still wins");
    return [args](std::ostream& out, std::ostream& err) {
        CheckOptions options = args->options;
        options.levels.assign(args->levels.begin(), args->levels.end());
        if (!args->recordings.empty()) {
            options.recordings = args->recordings;
        }
        return RunCheck(options, out, err);
    };
}

} // namespace

Command CheckCommand() {
    return {"check",
            "Checks levels: their data (one Detonator, a Trigger on every Rocket, every reference a mechanism needs, "
            "everything inside the powder field), that the winning recording recordings/<level>_win.json wins, that "
            "the losing one <level>_lose.json loses, and that the winning replay's state hashes match "
            "<level>_win.hashes. Prints a table and each failure; exit status 0 when every level passed, 1 "
            "otherwise.",
            DefineCheck};
}

} // namespace powder
