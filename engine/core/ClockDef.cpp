#include "engine/core/ClockDef.h"

#include <climits>
#include <cmath>

namespace powder {

int ClockDef::MinStepsPerFrame() const {
    if (!(fixedDeltaTime > 0) || !(maxFrameLength > 0)) {
        return 0;
    }
    // A leftover of under one step plus a frame of maxFrameLength completes at most floor(ratio) + 1 steps. No
    // slack for ratios that look whole: 0.1f is a hair over five times 0.02f, so a cap of five falls further behind
    // every frame. A ratio whole in binary gets a spare step, so the accumulator's rounding never decides; in
    // double the quotient of two floats is whole exactly when theirs is.
    const double ratio = static_cast<double>(maxFrameLength) / static_cast<double>(fixedDeltaTime);
    if (!(ratio < INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(std::floor(ratio)) + 1;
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
        return "maxFixedStepsPerFrame must be at least " + std::to_string(needed) +
               ", the steps one frame of maxFrameLength can complete, so that fixed time keeps up with game time, "
               "got " +
               std::to_string(maxFixedStepsPerFrame);
    }
    return {};
}

} // namespace powder
