#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace powder {

/// Runs a scene file headless for a number of frames and reports what it did.
struct SceneRun {
    std::string scene;
    std::uint64_t frames = 300;
    float frameLength = 1.0f / 60.0f;
};

/// Loads the scene, runs its frames and prints a summary; 0 on success, 1 when the scene cannot be loaded
/// (the error goes to `err`).
int RunScene(const SceneRun& run, std::ostream& out, std::ostream& err);

} // namespace powder
