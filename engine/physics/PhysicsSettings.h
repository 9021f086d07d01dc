#pragma once

#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/scene/SettingsAsset.h"

#include <vector>

namespace powder {

/// The project's physics set-up, as a data file: a world loads "settings/physics.json" from the assets folder
/// when it is made, if the file is there.
class PhysicsSettings final : public SettingsAsset {
public:
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    /// Pairs of layers (x, y) that never touch; the same layer twice keeps a layer's objects apart.
    std::vector<Vector2Int> ignoredLayerPairs;

    void Fields(FieldVisitor& v) override {
        v("gravity", gravity);
        v("queriesHitTriggers", queriesHitTriggers);
        v("ignoredLayerPairs", ignoredLayerPairs);
    }

    /// Where a world looks for the project's settings, under the assets folder.
    static constexpr const char* path = "settings/physics.json";
};

} // namespace powder
