#include "powder/PoissonDiscSampling.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace powder {

namespace {

constexpr float twoPi = 3.1415927f * 2;
/// The largest grid sampled: about 30 million points, far beyond any patch of powder a field can hold.
constexpr std::size_t maxCells = std::size_t{1} << 27;

/// The window of a whole region: from (0, 0) to its size.
Rect Whole(Vector2 region) {
    return Rect(0, 0, std::max(region.x, 0.0f), std::max(region.y, 0.0f));
}

} // namespace

std::vector<Vector2> PoissonDiscSampling::Sample(float radius, Vector2 region, Rect window,
                                                 int numSamplesBeforeRejection, bool disc) {
    if (!(radius > 0)) {
        // The grid's cells would have no size.
        Log::Warning("PoissonDiscSampling: the radius must be above 0, no points sampled");
        return {};
    }
    Grid grid;
    grid.origin = window.position();
    grid.cellSize = radius / 1.4142135f;
    // Counted in doubles: a window far larger than the radius must not overflow the conversion.
    const double columns = std::max(0.0, std::ceil(static_cast<double>(window.width) / grid.cellSize));
    const double rows = std::max(0.0, std::ceil(static_cast<double>(window.height) / grid.cellSize));
    if (!(columns * rows <= static_cast<double>(maxCells))) {
        Log::Warning("PoissonDiscSampling: a region of " + std::to_string(window.width) + " by " +
                     std::to_string(window.height) + " at a radius of " + std::to_string(radius) +
                     " needs more grid cells than " + std::to_string(maxCells) + ", no points sampled");
        return {};
    }
    grid.columns = static_cast<int>(columns);
    grid.rows = static_cast<int>(rows);
    grid.cells.assign(static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows), 0);

    // The growth starts at the region's centre, or the window's point nearest it.
    const Vector2 centre(std::clamp(region.x / 2, window.xMin(), window.xMax()),
                         std::clamp(region.y / 2, window.yMin(), window.yMax()));
    std::vector<Vector2> points;
    std::vector<Vector2> active{centre};
    while (!active.empty()) {
        const int index = Random::Range(0, static_cast<int>(active.size()));
        const Vector2 from = active[static_cast<std::size_t>(index)];
        bool accepted = false;
        for (int i = 0; i < numSamplesBeforeRejection; ++i) {
            const float angle = Random::value() * twoPi;
            const Vector2 direction(std::sin(angle), std::cos(angle));
            const float length = Random::Range(radius, 2 * radius);
            const Vector2 candidate = from + direction * length;
            const bool valid = disc ? IsValidCircle(candidate, region.x, window, radius, points, grid)
                                    : IsValid(candidate, window, radius, points, grid);
            if (valid) {
                points.push_back(candidate);
                active.push_back(candidate);
                grid.cells[grid.CellOf(candidate)] = static_cast<int>(points.size());
                accepted = true;
                break;
            }
        }
        if (!accepted) {
            active.erase(active.begin() + index);
        }
    }
    return points;
}

bool PoissonDiscSampling::IsValid(Vector2 candidate, const Rect& window, float radius,
                                  const std::vector<Vector2>& points, const Grid& grid) {
    if (!window.Contains(candidate)) {
        return false;
    }
    const int gx = grid.Column(candidate.x);
    const int gy = grid.Row(candidate.y);
    const int fromX = std::max(0, gx - 2);
    const int toX = std::min(gx + 2, grid.columns - 1);
    const int fromY = std::max(0, gy - 2);
    const int toY = std::min(gy + 2, grid.rows - 1);
    const float radiusSquared = radius * radius;
    for (int x = fromX; x <= toX; ++x) {
        for (int y = fromY; y <= toY; ++y) {
            const int held = grid.cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.columns) +
                                        static_cast<std::size_t>(x)];
            if (held != 0 && (candidate - points[static_cast<std::size_t>(held - 1)]).sqrMagnitude() < radiusSquared) {
                return false;
            }
        }
    }
    return true;
}

bool PoissonDiscSampling::IsValidCircle(Vector2 candidate, float sampleRegionSize, const Rect& window, float radius,
                                        const std::vector<Vector2>& points, const Grid& grid) {
    if (!window.Contains(candidate)) {
        return false;
    }
    const float half = sampleRegionSize / 2;
    if ((candidate - Vector2(half, half)).magnitude() > half) {
        return false;
    }
    return IsValid(candidate, window, radius, points, grid);
}

std::vector<Vector2> PoissonDiscSampling::GeneratePointsQ(float radius, Vector2 sampleRegionSize, float rotate,
                                                          int numSamplesBeforeRejection) {
    std::vector<Vector2> points =
        Sample(radius, sampleRegionSize, Whole(sampleRegionSize), numSamplesBeforeRejection, false);
    const float angle = rotate * 3.1415927f / 180.0f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const Vector2 centre(sampleRegionSize.x / 2, sampleRegionSize.y / 2);
    for (Vector2& p : points) {
        const Vector2 d = p - centre;
        p = Vector2(d.x * c + d.y * s, -d.x * s + d.y * c);
    }
    return points;
}

std::vector<Vector2> PoissonDiscSampling::GeneratePointsCircle(float radius, float sampleRegionSize,
                                                               int numSamplesBeforeRejection) {
    const Vector2 region(sampleRegionSize, sampleRegionSize);
    return Sample(radius, region, Whole(region), numSamplesBeforeRejection, true);
}

std::vector<Vector2> PoissonDiscSampling::GeneratePointsCircle(float radius, float sampleRegionSize,
                                                               int numSamplesBeforeRejection, const Rect& keep) {
    const Vector2 region(sampleRegionSize, sampleRegionSize);
    const float low[2] = {std::max(0.0f, keep.xMin()), std::max(0.0f, keep.yMin())};
    const float high[2] = {std::min(region.x, keep.xMax()), std::min(region.y, keep.yMax())};
    // Not a number anywhere leaves the window empty.
    const Rect window(low[0], low[1], high[0] > low[0] ? high[0] - low[0] : 0.0f,
                      high[1] > low[1] ? high[1] - low[1] : 0.0f);
    return Sample(radius, region, window, numSamplesBeforeRejection, true);
}

} // namespace powder
