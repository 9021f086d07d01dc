#include "app/SceneRunner.h"
#include "app/StatsCommand.h"
#include "game/AnalyticsLog.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr const char* usage = "usage: powder scene <file under assets/> [--frames N] [--dt SECONDS]\n"
                              "       powder stats [--log FILE] [--json]\n";

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

int Stats(int argc, char** argv) {
    powder::StatsOptions options;
    std::optional<std::filesystem::path> log = powder::AnalyticsLog::PlayerLog();
    for (int i = 2; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--json") {
            options.json = true;
        } else if (option == "--log" && i + 1 < argc) {
            log = argv[++i];
        } else {
            std::cerr << "powder: unexpected argument '" << option << "'\n" << usage;
            return 2;
        }
    }
    if (!log) {
        std::cerr << "powder stats: the analytics log is switched off; name one with --log FILE\n";
        return 2;
    }
    return powder::RunStats(*log, options, std::cout, std::cerr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "stats") {
        return Stats(argc, argv);
    }
    if (argc < 3 || std::string_view(argv[1]) != "scene") {
        std::cerr << usage;
        return 2;
    }
    powder::SceneRun run;
    run.scene = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--frames" && hasValue && ParseNumber(argv[i + 1], run.frames)) {
            ++i;
        } else if (option == "--dt" && hasValue && ParseNumber(argv[i + 1], run.frameLength) && run.frameLength > 0) {
            ++i;
        } else {
            std::cerr << "powder: unexpected argument '" << option << "'\n" << usage;
            return 2;
        }
    }
    return powder::RunScene(run, std::cout, std::cerr);
}
