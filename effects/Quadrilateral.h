#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace powder {

/// Four corner points A, B, C, D with optional texture coordinates, drawn as the triangles A-B-C and B-D-C. Built
/// from lists that do not hold exactly four points, it is empty.
class Quadrilateral {
public:
    Quadrilateral(const Vector3& A, const Vector3& B, const Vector3& C, const Vector3& D, const Vector2& uvA,
                  const Vector2& uvB, const Vector2& uvC, const Vector2& uvD);
    /// No texture coordinates.
    Quadrilateral(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);
    /// Takes the list when it holds exactly four points; no texture coordinates.
    explicit Quadrilateral(std::vector<Vector3> vertices);
    /// Takes the lists when `vertices` holds exactly four points, with four zero coordinates in place of `uvs`
    /// unless that holds exactly four; otherwise empty, without coordinates.
    Quadrilateral(std::vector<Vector3> vertices, std::vector<Vector2> uvs);

    /// 0, 1, 2, 1, 3, 2: a new list on every call.
    static std::vector<int> Triangles() { return {0, 1, 2, 1, 3, 2}; }
    std::vector<Vector3> Vertices() const { return vertices; }
    std::vector<Vector2> UVs() const { return uvs; }

    /// Whether it holds its four corners (it is not empty).
    bool IsComplete() const { return vertices.size() == 4; }
    /// Its texture coordinates, or four zero coordinates when it has not exactly four.
    std::vector<Vector2> UVsOrZeros() const;

    friend Quadrilateral operator+(const Quadrilateral& quadrilateral, const Vector3& offset);
    friend Quadrilateral operator+(const Vector3& offset, const Quadrilateral& quadrilateral) {
        return quadrilateral + offset;
    }
    /// Scales each corner component by component.
    friend Quadrilateral operator*(const Quadrilateral& quadrilateral, const Vector3& scale);
    friend Quadrilateral operator*(const Vector3& scale, const Quadrilateral& quadrilateral) {
        return quadrilateral * scale;
    }
    friend Quadrilateral operator*(const Quadrilateral& quadrilateral, float scale) {
        return quadrilateral * Vector3(scale, scale, scale);
    }
    friend Quadrilateral operator*(float scale, const Quadrilateral& quadrilateral) { return quadrilateral * scale; }

private:
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
};

} // namespace powder
