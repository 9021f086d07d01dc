#pragma once

#include "engine/math/Color.h"

#include <vector>

namespace powder {

/// Colour stop of a Gradient; only rgb is used, alpha comes from the alpha keys.
struct GradientColorKey {
    Color color;
    float time = 0.0f;
};

/// Alpha stop of a Gradient.
struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

/// Colour as a function of a time in [0, 1], with rgb and alpha keyed separately.
class Gradient {
public:
    enum class Mode {
        /// Linear between the surrounding keys, held beyond the first and last.
        Blend,
        /// The first key at or after the time; the last key beyond it.
        Fixed,
    };

    /// Opaque white: colour keys white at 0 and 1, alpha keys 1 at 0 and 1.
    Gradient();

    Mode mode = Mode::Blend;

    /// Replaces all keys, sorting each list by time (equal times keep their given order, NaN times are dropped). An
    /// empty colour list evaluates as white and an empty alpha list as opaque.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return sortedColorKeys; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return sortedAlphaKeys; }

    Color Evaluate(float time) const;

private:
    std::vector<GradientColorKey> sortedColorKeys;
    std::vector<GradientAlphaKey> sortedAlphaKeys;
};

} // namespace powder
