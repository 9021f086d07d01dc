#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <vector>

namespace powder {

/// Small closed-form solvers. Divisions are not guarded: degenerate input gives infinities or NaN, as noted.
class MathUtils {
public:
    /// -value when value < 0, else value.
    static constexpr float Abs(float value) { return value < 0.0f ? -value : value; }
    /// The product of p factors f; 1 when p <= 0.
    static float Pow(float f, int p);
    /// The roots of a x^2 + b x + c = 0: [(sqrt(D) - b) / 2a, (-b - sqrt(D)) / 2a] with D = b^2 - 4ac. A negative D
    /// gives NaN roots; a = 0 gives infinities or NaN.
    static std::array<float, 2> SolveSquareEquation(float a, float b, float c);
    /// Where the line linePoint0 + t lineDirection meets the sphere: no point, one (touching) or two, the one
    /// whose t is nearer 0.5 first (on a tie, the one of larger t).
    static std::vector<Vector3> FindLineSphereIntersections(Vector3 linePoint0, Vector3 lineDirection,
                                                            Vector3 circleCenter, float circleRadius);
    /// Where the unbounded line through p1 and p2 meets the circle: returns 0, 1 or 2, the points in the outputs
    /// and (NaN, NaN) in an output without a point. Coinciding p1 and p2 have no solution.
    static int FindLineCircleIntersections(Vector2 cp, float radius, Vector2 p1, Vector2 p2, Vector2& intersection1,
                                           Vector2& intersection2);
    /// Whether the segments p1-p2 and p3-p4 cross (touching at an end counts), with the crossing in
    /// `intersection` ((0, 0) when they do not). Parallel or degenerate segments never cross.
    static bool LinesIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, Vector2& intersection);
    /// The distance from p to the segment p1-p2; NaN when p1 and p2 coincide.
    static float DistanceToLine(Vector2 p, Vector2 p1, Vector2 p2);
};

} // namespace powder
