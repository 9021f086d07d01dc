#pragma once

#include "engine/math/Vector3.h"

#include <vector>

namespace powder {

/// Operations on polylines.
class LineUtility {
public:
    /// Ramer-Douglas-Peucker simplification: the fewest of `points`, in order and always with the first and the
    /// last, such that no dropped point lies farther than `tolerance` from the simplified line. `simplified` may
    /// be `points` itself.
    static void Simplify(const std::vector<Vector3>& points, float tolerance, std::vector<Vector3>& simplified);
};

} // namespace powder
