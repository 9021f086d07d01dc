#include "app/Command.h"
#include "app/CommandOptions.h"
#include "app/EditorWindow.h"
#include "app/RenderCommand.h"
#include "engine/assets/AssetsLocation.h"

#include <filesystem>
#include <memory>
#include <string>

namespace powder {

namespace {

/// What `powder edit` reads from its command line.
struct EditArguments {
    std::string level;
    std::string recordings;
    std::string size;
};

/// The level file a name on the command line means: a file, a path inside the assets folder, or a bundled level's
/// name (as `powder check` reads them); a new file where none of those is, with ".json" when it has no extension.
std::filesystem::path LevelFile(const std::string& named) {
    namespace fs = std::filesystem;
    const fs::path given(named.empty() ? "untitled" : named);
    const std::optional<fs::path> assets = FindAssetsRoot();
    std::error_code ec;
    if (fs::exists(given, ec) || given.is_absolute() || !assets) {
        return given.has_extension() ? given : fs::path(given.string() + ".json");
    }
    if (fs::exists(*assets / given, ec)) {
        return *assets / given;
    }
    const fs::path bundled = *assets / "levels" / (given.string() + ".json");
    if (fs::exists(bundled, ec) || (!given.has_parent_path() && !given.has_extension())) {
        // A new level by a bare name goes beside the bundled ones, where the game and the check find it.
        return bundled;
    }
    return given.has_extension() ? given : fs::path(given.string() + ".json");
}

CommandRun DefineEdit(CLI::App& command) {
    auto args = std::make_shared<EditArguments>();
    command.add_option("level", args->level,
                       "the level: a file, a path inside the assets folder or a bundled level's name; one that is not "
                       "there is made from the new-level template (a bare name goes to the assets folder's levels/; "
                       "default: untitled)");
    command.add_option("--recordings", args->recordings,
                       "where the play-tests' path files, recordings and hash files go (default: the assets folder's "
                       "recordings, where powder check looks)");
    command.add_option("--size", args->size, "window size, WxH (each 1 to 8192; default 1280x800)")
        ->check(PictureSize());
    return [args](std::ostream& out, std::ostream& err) {
        EditOptions options;
        options.level = LevelFile(args->level);
        if (!args->recordings.empty()) {
            options.recordings = args->recordings;
        }
        if (!args->size.empty()) {
            RenderOptions size;
            ParseSize(args->size, size);
            options.width = size.width;
            options.height = size.height;
        }
        EditorWindow window(options);
        if (!window.Ok()) {
            err << "powder edit: " << window.Error() << "\n";
            return 1;
        }
        out << "Editing " << options.level.string() << "\n" << EditorWindow::KeysHelp() << std::flush;
        return window.Run();
    };
}

} // namespace

Command EditCommand() {
    return {"edit",
            "Opens the level editor in a window: place, move, turn and wire mechanisms, see the check's problems on "
            "them, play the level and keep a won and a lost attempt as its recordings, so that powder check passes.",
            DefineEdit};
}

} // namespace powder
