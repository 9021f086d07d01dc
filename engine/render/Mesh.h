#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/FieldVisitor.h"

#include <string_view>
#include <vector>

namespace powder {

/// Triangle mesh data: per-vertex lists (positions, and optionally texture coordinates, colours and normals, each
/// as long as `vertices` when present) and triangles as triples of vertex indices. Triangles wind clockwise seen
/// from the side their normals face.
struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<Vector3> normals;

    /// Empties every list.
    void Clear();

    /// The built-in mesh of that name, built once: "Cube" (side 1), "Sphere" (diameter 1), "Quad" (1 by 1 in the
    /// X-Y plane, facing -Z), "Cylinder" (diameter 1, height 2, along Y), "Capsule" (the cylinder's size, with round
    /// ends), "Plane" (10 by 10 in the X-Z plane, facing +Y), all centred on the origin. Null for any other name.
    static const Mesh* Primitive(std::string_view name);

    void Fields(FieldVisitor& v) {
        v("vertices", vertices);
        v("triangles", triangles);
        v("uv", uv);
        v("colors", colors);
        v("normals", normals);
    }
};

} // namespace powder
