#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace powder {

/// `powder render`: plays a scene headless and writes chosen frames as PNG files.
struct RenderOptions {
    /// The scene file under the assets folder.
    std::string scene;
    /// Frames `first` to `last` inclusive, every `step`-th; frame 0 is the picture before the first frame runs.
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t step = 1;
    std::string outDir;
    int width = 540;
    int height = 960;
    float frameLength = 1.0f / 60.0f;
};

/// Parses "A:B" or "A:B:STEP" into `options`; false when it is not that (B below A, or a step of 0).
bool ParseFrameRange(const std::string& text, RenderOptions& options);
/// Parses "WxH" (both positive, at most 8192) into `options`.
bool ParseSize(const std::string& text, RenderOptions& options);

/// Writes frame_NNNNNN.png files into the out folder (made when missing) and names each on `out`; 0 on success,
/// 1 with the reason on `err` when the scene, the headless context or a file fails.
int RenderFrames(const RenderOptions& options, std::ostream& out, std::ostream& err);

} // namespace powder
