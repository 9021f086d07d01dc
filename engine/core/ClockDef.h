#pragma once

#include <string>

namespace powder {

/// How the frame loop's game clock runs. A frame's scaled delta is cut to `maxFrameLength`; game time advances
/// by what is left, and fixed steps then run until fixed time has caught up with it, none dropped.
struct ClockDef {
    /// Length of one fixed step, in seconds. Usually 1/50.
    float fixedDeltaTime = 0.02f;
    /// Most game time one frame may advance, in seconds: a longer frame (a hitch) counts as this long.
    float maxFrameLength = 1.0f / 3.0f;
    /// Most fixed steps one frame runs: at least `MinStepsPerFrame()`, so that no step is ever dropped.
    int maxFixedStepsPerFrame = 17;

    /// The most steps one frame can complete: a leftover of under one step plus a frame of `maxFrameLength`.
    int MinStepsPerFrame() const;
    /// What makes this set-up unusable, or empty when it can run.
    std::string Problem() const;
};

} // namespace powder
