#pragma once

#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsDefinition.h"
#include "engine/scene/SettingsAsset.h"

#include <vector>

namespace powder {

/// The project's physics set-up, as a data file: the engine loads "settings/physics.json" from the assets folder
/// when it makes its world, if the file is there, and makes the world from its definition.
class PhysicsSettings final : public SettingsAsset {
public:
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    /// Pairs of layers (x, y) that never touch; the same layer twice keeps a layer's objects apart.
    std::vector<Vector2Int> ignoredLayerPairs;
    /// The grain paths (see `PhysicsDefinition`); both off, grains are plain Bullet bodies throughout.
    bool parkRestingGrains = true;
    bool integrateFallingGrains = true;

    void Fields(FieldVisitor& v) override {
        v("gravity", gravity);
        v("queriesHitTriggers", queriesHitTriggers);
        v("ignoredLayerPairs", ignoredLayerPairs);
        v("parkRestingGrains", parkRestingGrains);
        v("integrateFallingGrains", integrateFallingGrains);
    }

    /// The set-up these settings describe.
    PhysicsDefinition Definition() const {
        PhysicsDefinition definition;
        definition.gravity = gravity;
        definition.queriesHitTriggers = queriesHitTriggers;
        definition.ignoredLayerPairs = ignoredLayerPairs;
        definition.parkRestingGrains = parkRestingGrains;
        definition.integrateFallingGrains = integrateFallingGrains;
        return definition;
    }

    /// Where the engine looks for the project's settings, under the assets folder.
    static constexpr const char* path = "settings/physics.json";
};

} // namespace powder
