/*
 * Builds quadrilaterals so that each holds either four corners or none, which IsComplete relies
 * on. The operators work on a copy of the corners and pass it through the checking constructor, so
 * an empty operand gives an empty result.
 */
#include "effects/Quadrilateral.h"

#include <utility>

namespace powder {

Quadrilateral::Quadrilateral(const Vector3& A, const Vector3& B, const Vector3& C, const Vector3& D, const Vector2& uvA,
                             const Vector2& uvB, const Vector2& uvC, const Vector2& uvD)
    : vertices{A, B, C, D}, uvs{uvA, uvB, uvC, uvD} {}

Quadrilateral::Quadrilateral(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d)
    : vertices{a, b, c, d} {}

// The parameter hides the field of the same name, hence `this->`.
Quadrilateral::Quadrilateral(std::vector<Vector3> vertices) {
    if (vertices.size() == 4) {
        this->vertices = std::move(vertices);
    }
}

Quadrilateral::Quadrilateral(std::vector<Vector3> vertices, std::vector<Vector2> uvs) {
    if (vertices.size() != 4) {
        return;
    }
    this->vertices = std::move(vertices);
    // Three coordinates, for example, are dropped for four zero ones, keeping one per corner.
    this->uvs = uvs.size() == 4 ? std::move(uvs) : std::vector<Vector2>(4);
}

std::vector<Vector2> Quadrilateral::UVsOrZeros() const {
    return uvs.size() == 4 ? uvs : std::vector<Vector2>(4);
}

Quadrilateral operator+(const Quadrilateral& quadrilateral, const Vector3& offset) {
    std::vector<Vector3> moved = quadrilateral.vertices;
    for (Vector3& corner : moved) {
        corner += offset;
    }
    // A source without coordinates yields a result with four zero ones.
    return Quadrilateral(std::move(moved), quadrilateral.UVsOrZeros());
}

Quadrilateral operator*(const Quadrilateral& quadrilateral, const Vector3& scale) {
    std::vector<Vector3> scaled = quadrilateral.vertices;
    for (Vector3& corner : scaled) {
        // Scaling is about the origin, not the centre: (1, 2, 0) scaled by (2, 3, 1) becomes (2,
        // 6, 0).
        corner = Vector3::Scale(corner, scale);
    }
    return Quadrilateral(std::move(scaled), quadrilateral.UVsOrZeros());
}

} // namespace powder
