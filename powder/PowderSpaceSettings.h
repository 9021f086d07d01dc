#pragma once

#include "engine/scene/SettingsAsset.h"

namespace powder {

/// Spawn and burn distances shared by the powder field and every additional powder space.
class PowderSpaceSettings : public SettingsAsset {
public:
    /// World height at which grains are placed when no height is given.
    float spawnPowderHeight = 4;
    /// Grains of the field lie more than this far apart (planar); must be positive.
    float minPowderSpawnDistance = 0;
    /// Planar reach of a burning grain, and the range of its report.
    float burnUpDistance = 0.3f;
    /// Largest height difference across which a burning grain lights another.
    float burnUpMaxHeight = 0.3f;

    float SpawnPowderHeight() const { return spawnPowderHeight; }
    float MinPowderSpawnDistance() const { return minPowderSpawnDistance; }
    float BurnUpDistance() const { return burnUpDistance; }
    float BurnUpMaxHeight() const { return burnUpMaxHeight; }

    void Fields(FieldVisitor& v) override {
        v("spawnPowderHeight", spawnPowderHeight, {-1000, 1000});
        // Brush discs are sampled at half this spacing: finer than half a grain's width they only cost.
        v("minPowderSpawnDistance", minPowderSpawnDistance, {0.05, 10});
        v("burnUpDistance", burnUpDistance, {0, 10});
        v("burnUpMaxHeight", burnUpMaxHeight, {0, 1000});
    }
};

} // namespace powder
