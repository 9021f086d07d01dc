#include "engine/core/ClockDef.h"

#include <cmath>

namespace powder {

int ClockDef::MinStepsPerFrame() const {
    if (!(fixedDeltaTime > 0) || !(maxFrameLength > 0)) {
        return 0;
    }
    // What is left over from the last frame is under one step, so a frame of maxFrameLength completes at most
    // ceil(maxFrameLength / fixedDeltaTime) steps. The slack absorbs the rounding of exact multiples.
    const double ratio = static_cast<double>(maxFrameLength) / static_cast<double>(fixedDeltaTime);
    return static_cast<int>(std::ceil(ratio - 1e-4));
}

std::string ClockDef::Problem() const {
    if (!(fixedDeltaTime > 0) || !std::isfinite(fixedDeltaTime)) {
        return "fixedDeltaTime must be a positive number of seconds, got " + std::to_string(fixedDeltaTime);
    }
    if (!(maxFrameLength > 0) || !std::isfinite(maxFrameLength)) {
        return "maxFrameLength must be a positive number of seconds, got " + std::to_string(maxFrameLength);
    }
    const int needed = MinStepsPerFrame();
    if (maxFixedStepsPerFrame < needed) {
        return "maxFixedStepsPerFrame must be at least maxFrameLength / fixedDeltaTime = " + std::to_string(needed) +
               " so that fixed time keeps up with game time, got " + std::to_string(maxFixedStepsPerFrame);
    }
    return {};
}

} // namespace powder
