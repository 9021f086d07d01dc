#pragma once

#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace powder {

/// How a physics world is set up. The fixed step is the engine's; whoever makes the world fills this in (the
/// engine from the project's settings file), so the world reads no file of its own.
struct PhysicsDefinition {
    Vector3 gravity{0, -9.81f, 0};
    /// Whether queries count trigger volumes when they do not say.
    bool queriesHitTriggers = true;
    /// The layer matrix, as the pairs of layers (x, y) that never touch; the same layer twice keeps a layer's
    /// objects apart. Every other pair touches.
    std::vector<Vector2Int> ignoredLayerPairs;
    /// Whether grains at rest leave Bullet's world until something could disturb them.
    bool parkRestingGrains = true;
    /// Whether grains in free fall, far from anything they may touch, fall by the world's own integration.
    bool integrateFallingGrains = true;
};

} // namespace powder
