#pragma once

#include "engine/core/Random.h"
#include "engine/math/Vector3.h"

#include <stdexcept>
#include <vector>

namespace powder {

/// Operations on lists.
class ListUtils {
public:
    /// The element at a random position in [0, count), drawn from the engine's generator. An empty list has
    /// none: std::out_of_range.
    template <class T>
    static const T& Random(const std::vector<T>& list) {
        if (list.empty()) {
            throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the "
                                    "collection. (Parameter 'index')");
        }
        return list[static_cast<std::size_t>(powder::Random::Range(0, static_cast<int>(list.size())))];
    }

    /// Replaces the points with the simplified line (Ramer-Douglas-Peucker within `simplifyValue`) and returns
    /// the same list.
    static std::vector<Vector3>& Simplify(std::vector<Vector3>& source, float simplifyValue);

    /// The points copied into a new list and simplified the same way.
    template <class R>
    static std::vector<Vector3> Simplify(const R& source, float simplifyValue) {
        std::vector<Vector3> points;
        for (const Vector3& point : source) {
            points.push_back(point);
        }
        Simplify(points, simplifyValue);
        return points;
    }
};

} // namespace powder
