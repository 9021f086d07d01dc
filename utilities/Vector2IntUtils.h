#pragma once

#include "engine/math/Vector2Int.h"

namespace powder {

/// A Vector2Int read as a range (x to y) or as a pair to pick from.
class Vector2IntUtils {
public:
    /// v.x + (v.y - v.x) * t with t clamped to 0..1.
    static float Lerp(Vector2Int v, float t) {
        return Mathf::Lerp(static_cast<float>(v.x), static_cast<float>(v.y), t);
    }
    /// v.x or v.y, picked by the engine's generator (an integer draw in [0, 2); 0 is x).
    static int Random(Vector2Int v);
};

} // namespace powder
