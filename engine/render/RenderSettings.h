#pragma once

#include "engine/core/EngineLocal.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

#include <cstdint>
#include <string>

namespace powder {

/// Settings of the scene's rendering that every camera reads: each engine's own (the active one's, see
/// `EngineLocal`), read and assigned like plain values.
struct RenderSettings {
    /// Whether distance fog is drawn; off unless the scene switches it on.
    static inline EngineLocal<bool> fog{false};
    /// Linear fog: none up to the start distance in front of the camera, all fog colour from the end distance.
    static inline EngineLocal<Color> fogColor{Color{0.5f, 0.5f, 0.5f, 1.0f}};
    static inline EngineLocal<float> fogStartDistance{0.0f};
    static inline EngineLocal<float> fogEndDistance{300.0f};
    /// Light that reaches every lit surface whichever way it faces.
    static inline EngineLocal<Color> ambientLight{Color{0.212f, 0.227f, 0.259f, 1.0f}};

    /// Whether models' parts that cast shadows darken the ground below them, flattened along the first
    /// directional light onto the plane at height `shadowPlaneY`, multiplied by `shadowColor`.
    static inline EngineLocal<bool> shadows{false};
    static inline EngineLocal<float> shadowPlaneY{0.0f};
    static inline EngineLocal<Color> shadowColor{Color{0.62f, 0.62f, 0.68f, 1.0f}};
    /// How far shadows reach across the ground, as a multiple of the light's own slant: longer than the light
    /// would cast makes low objects' shadows show from above.
    static inline EngineLocal<float> shadowLength{1.0f};

    /// Marks left on the ground (where grains burned) belong to one generation: moving it on clears them.
    static inline EngineLocal<std::uint64_t> marksGeneration{0};

    /// The ground play happens on, in world X and Z (`x` and `y` its least X and Z): cameras are fitted to
    /// show all of it on a target of any shape (`CameraFit`), and whatever the first camera shows beyond it is
    /// covered by the frame, where the interface sits. None while its width is 0.
    static inline EngineLocal<Rect> playArea{Rect{}};
    /// The frame's picture ("@name" or an image file under the assets folder, tiled in target pixels; plain
    /// when empty) and its tint.
    static inline EngineLocal<std::string> frameTexture{std::string()};
    static inline EngineLocal<Color> frameColor{Color{0.12f, 0.16f, 0.22f, 1.0f}};
};

} // namespace powder
