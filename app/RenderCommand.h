#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace powder {

/// `powder render`: plays a level headless, as `powder run` plays it, and writes chosen frames as PNG files.
struct RenderOptions {
    /// The scene file under the assets folder.
    std::string scene = "scenes/game.json";
    /// The level file played; none for the scene's own first level (or a scene without a game as it is).
    std::optional<std::filesystem::path> level;
    /// A recording replayed as the player's input, with the frame lengths it was recorded with.
    std::optional<std::filesystem::path> replay;
    /// Frames `first` to `last` inclusive, every `step`-th; frame 0 is the picture before the first frame runs.
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t step = 1;
    std::string outDir;
    int width = 540;
    int height = 960;
    /// The length of each frame without a replay (and past a replay's recorded frames).
    float frameLength = 1.0f / 60.0f;
    /// Draws what `play --debug` shows with F3 over every frame: the field's bounds, the triggers' reaches, the
    /// wiring and the colliders (`AuthorLines`).
    bool debug = false;
};

/// The last frame `render` plays: as many as `scene --frames` runs.
constexpr std::uint64_t maxRenderFrame = 10'000'000;

/// Parses "A:B" or "A:B:STEP" into `options`; false when it is not that (B below A or above `maxRenderFrame`, or
/// a step of 0 or above it).
bool ParseFrameRange(const std::string& text, RenderOptions& options);
/// Parses "WxH" (both positive, at most 8192) into `options`.
bool ParseSize(const std::string& text, RenderOptions& options);

/// Writes frame_NNNNNN.png files into the out folder (made when missing) and names each on `out`; 0 on success,
/// 1 with the reason on `err` when the scene, the level, the recording, the headless context or a file fails.
/// The game plays on a throwaway settings store: nothing saved is touched.
int RenderFrames(const RenderOptions& options, std::ostream& out, std::ostream& err);

} // namespace powder
