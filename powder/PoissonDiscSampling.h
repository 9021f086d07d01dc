#pragma once

#include "engine/math/Vector2.h"

#include <vector>

namespace powder {

/// Random point sets in a plane with a minimum spacing, grown outwards from the region's centre by dart
/// throwing with an active list and a background grid. Draws from the engine's random generator, so a fixed
/// seed and the same inputs give the same points in the same order.
class PoissonDiscSampling {
public:
    /// Points of the `sampleRegionSize` rectangle at least `radius` apart, centred on (0, 0), then turned by
    /// `rotate` degrees (a positive turn is clockwise with the first axis right and the second up).
    static std::vector<Vector2> GeneratePointsQ(float radius, Vector2 sampleRegionSize, float rotate,
                                                int numSamplesBeforeRejection);
    static std::vector<Vector2> GeneratePointsQ(float radius, Vector2 sampleRegionSize, int numSamplesBeforeRejection) {
        return GeneratePointsQ(radius, sampleRegionSize, 0, numSamplesBeforeRejection);
    }
    /// Points of the disc inscribed in the square from (0, 0) to (`sampleRegionSize`, `sampleRegionSize`), in
    /// region coordinates (not centred).
    static std::vector<Vector2> GeneratePointsCircle(float radius, float sampleRegionSize,
                                                     int numSamplesBeforeRejection);

    /// The most cells a region's background grid may have (a spacing of 0.01 over about 29 by 29 units); a larger
    /// region gives no points and a warning.
    static constexpr long long maxGridCells = 1 << 24;

private:
    struct Grid {
        float cellSize;
        int columns;
        int rows;
        std::vector<int> cells;
    };
    static std::vector<Vector2> Sample(float radius, Vector2 region, int numSamplesBeforeRejection, bool disc);
    static bool IsValid(Vector2 candidate, Vector2 sampleRegionSize, float cellSize, float radius,
                        const std::vector<Vector2>& points, const Grid& grid);
    static bool IsValidCircle(Vector2 candidate, float sampleRegionSize, float cellSize, float radius,
                              const std::vector<Vector2>& points, const Grid& grid);
};

} // namespace powder
