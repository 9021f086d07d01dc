#include "powder/PoissonDiscSampling.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace powder {

namespace {

constexpr float twoPi = 3.1415927f * 2;

} // namespace

std::vector<Vector2> PoissonDiscSampling::Sample(float radius, Vector2 region, int numSamplesBeforeRejection,
                                                 bool disc) {
    if (!(radius > 0)) {
        // The grid's cells would have no size.
        Log::Warning("PoissonDiscSampling: the radius must be above 0, no points sampled");
        return {};
    }
    Grid grid;
    grid.cellSize = radius / 1.4142135f;
    // Counted in double first: a region far larger than its spacing would overflow an int and the memory.
    const double columns = std::ceil(static_cast<double>(region.x) / grid.cellSize);
    const double rows = std::ceil(static_cast<double>(region.y) / grid.cellSize);
    if (!(columns >= 0 && rows >= 0) || columns * rows > static_cast<double>(maxGridCells)) {
        Log::Warning("PoissonDiscSampling: a region of " + std::to_string(region.x) + " by " +
                     std::to_string(region.y) + " at a spacing of " + std::to_string(radius) +
                     " is too large to sample, no points sampled");
        return {};
    }
    grid.columns = static_cast<int>(columns);
    grid.rows = static_cast<int>(rows);
    grid.cells.assign(static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows), 0);

    std::vector<Vector2> points;
    std::vector<Vector2> active{Vector2(region.x / 2, region.y / 2)};
    while (!active.empty()) {
        const int index = Random::Range(0, static_cast<int>(active.size()));
        const Vector2 centre = active[static_cast<std::size_t>(index)];
        bool accepted = false;
        for (int i = 0; i < numSamplesBeforeRejection; ++i) {
            const float angle = Random::value() * twoPi;
            const Vector2 direction(std::sin(angle), std::cos(angle));
            const float length = Random::Range(radius, 2 * radius);
            const Vector2 candidate = centre + direction * length;
            const bool valid = disc ? IsValidCircle(candidate, region.x, grid.cellSize, radius, points, grid)
                                    : IsValid(candidate, region, grid.cellSize, radius, points, grid);
            if (valid) {
                points.push_back(candidate);
                active.push_back(candidate);
                const int gx = static_cast<int>(candidate.x / grid.cellSize);
                const int gy = static_cast<int>(candidate.y / grid.cellSize);
                grid.cells[static_cast<std::size_t>(gy) * static_cast<std::size_t>(grid.columns) +
                           static_cast<std::size_t>(gx)] = static_cast<int>(points.size());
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

bool PoissonDiscSampling::IsValid(Vector2 candidate, Vector2 sampleRegionSize, float cellSize, float radius,
                                  const std::vector<Vector2>& points, const Grid& grid) {
    if (!(candidate.x >= 0 && candidate.x < sampleRegionSize.x && candidate.y >= 0 &&
          candidate.y < sampleRegionSize.y)) {
        return false;
    }
    const int gx = static_cast<int>(candidate.x / cellSize);
    const int gy = static_cast<int>(candidate.y / cellSize);
    // Points three cells away are over two cell widths off, about 1.41 radii, so a 5 by 5 block
    // covers every possible clash.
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

bool PoissonDiscSampling::IsValidCircle(Vector2 candidate, float sampleRegionSize, float cellSize, float radius,
                                        const std::vector<Vector2>& points, const Grid& grid) {
    const Vector2 region(sampleRegionSize, sampleRegionSize);
    if (!(candidate.x >= 0 && candidate.x < region.x && candidate.y >= 0 && candidate.y < region.y)) {
        return false;
    }
    const float half = sampleRegionSize / 2;
    // A point exactly on the rim is kept.
    if ((candidate - Vector2(half, half)).magnitude() > half) {
        return false;
    }
    return IsValid(candidate, region, cellSize, radius, points, grid);
}

std::vector<Vector2> PoissonDiscSampling::GeneratePointsQ(float radius, Vector2 sampleRegionSize, float rotate,
                                                          int numSamplesBeforeRejection) {
    std::vector<Vector2> points = Sample(radius, sampleRegionSize, numSamplesBeforeRejection, false);
    const float angle = rotate * 3.1415927f / 180.0f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const Vector2 centre(sampleRegionSize.x / 2, sampleRegionSize.y / 2);
    for (Vector2& p : points) {
        const Vector2 d = p - centre;
        // Subtracting the centre puts the result around (0, 0). At 90 degrees c is about 0 and s
        // is about 1, so an offset (1, 0) becomes (0, -1).
        p = Vector2(d.x * c + d.y * s, -d.x * s + d.y * c);
    }
    return points;
}

std::vector<Vector2> PoissonDiscSampling::GeneratePointsCircle(float radius, float sampleRegionSize,
                                                               int numSamplesBeforeRejection) {
    return Sample(radius, Vector2(sampleRegionSize, sampleRegionSize), numSamplesBeforeRejection, true);
}

} // namespace powder
