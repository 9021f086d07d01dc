#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

#include <algorithm>
#include <cstddef>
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
    /// The same disc's points that lie in `keep` (region coordinates, lower edges included): the sampling's grid
    /// and work cover only the part of the disc inside it, so its cost follows the points kept, not the disc's
    /// size. A disc wholly inside `keep` gives the points above; otherwise the growth starts at the point of
    /// `keep` nearest the disc's centre.
    static std::vector<Vector2> GeneratePointsCircle(float radius, float sampleRegionSize,
                                                     int numSamplesBeforeRejection, const Rect& keep);

private:
    struct Grid {
        Vector2 origin;
        float cellSize;
        int columns;
        int rows;
        std::vector<int> cells;

        // A point just below the window's upper edge may round to one past the last cell.
        int Column(float x) const { return std::min(static_cast<int>((x - origin.x) / cellSize), columns - 1); }
        int Row(float y) const { return std::min(static_cast<int>((y - origin.y) / cellSize), rows - 1); }
        /// The cell of a point inside the window.
        std::size_t CellOf(Vector2 p) const {
            return static_cast<std::size_t>(Row(p.y)) * static_cast<std::size_t>(columns) +
                   static_cast<std::size_t>(Column(p.x));
        }
    };
    /// Points of `region` (a disc inscribed in it when `disc`) that lie in `window`, a part of the region that the
    /// grid covers.
    static std::vector<Vector2> Sample(float radius, Vector2 region, Rect window, int numSamplesBeforeRejection,
                                       bool disc);
    static bool IsValid(Vector2 candidate, const Rect& window, float radius, const std::vector<Vector2>& points,
                        const Grid& grid);
    static bool IsValidCircle(Vector2 candidate, float sampleRegionSize, const Rect& window, float radius,
                              const std::vector<Vector2>& points, const Grid& grid);
};

} // namespace powder
