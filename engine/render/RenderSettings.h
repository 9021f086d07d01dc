#pragma once

#include "engine/math/Color.h"

namespace powder {

/// Settings of the scene's rendering that every camera reads. Main thread only.
struct RenderSettings {
    /// Whether distance fog is drawn; off unless the scene switches it on.
    static inline bool fog = false;
    /// Linear fog: none up to the start distance in front of the camera, all fog colour from the end distance.
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    /// Light that reaches every lit surface whichever way it faces.
    static inline Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
};

} // namespace powder
