#include "app/RenderCommand.h"
#include "app/SceneRunner.h"

#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr const char* usage = "usage: powder scene <file under assets/> [--frames N] [--dt SECONDS]\n"
                              "       powder render <scene under assets/> --frames A:B[:STEP] --out DIR [--size WxH]\n";

int Render(int argc, char** argv) {
    powder::RenderOptions options;
    options.scene = argv[2];
    bool frames = false;
    for (int i = 3; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--frames" && hasValue && powder::ParseFrameRange(argv[i + 1], options)) {
            frames = true;
            ++i;
        } else if (option == "--out" && hasValue) {
            options.outDir = argv[++i];
        } else if (option == "--size" && hasValue && powder::ParseSize(argv[i + 1], options)) {
            ++i;
        } else {
            std::cerr << "powder: unexpected argument '" << option << "'\n" << usage;
            return 2;
        }
    }
    if (!frames || options.outDir.empty()) {
        std::cerr << "powder render: --frames and --out are required\n" << usage;
        return 2;
    }
    return powder::RenderFrames(options, std::cout, std::cerr);
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string_view(argv[1]) == "render") {
        return Render(argc, argv);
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
