/*
 * Generates the built-in primitive meshes and hands them out by name. Each builder adds vertices
 * first and then joins them by index through AddQuad and AddTriangle, which read positions and
 * normals back from the mesh, so a triangle can only be added after its three vertices. Because
 * AddTriangle settles the winding from the normals, builders need not care which way round they
 * list corners. Primitive builds all of them together on its first call and keeps them.
 */
#include "engine/render/Mesh.h"

#include "engine/math/Mathf.h"

#include <cmath>
#include <map>
#include <string>

namespace powder {

namespace {

constexpr int sphereColumns = 24;
// Must stay even: the capsule splits the rings at sphereRows / 2, which is the equator only then
// (ring 8 of 16 lies at a polar angle of 90 degrees).
constexpr int sphereRows = 16;
constexpr int cylinderColumns = 24;

// Grows the three lists together, so one index fits them all, and returns the new vertex's index.
// Colours stay empty.
int AddVertex(Mesh& mesh, Vector3 position, Vector3 normal, Vector2 uv) {
    mesh.vertices.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uv.push_back(uv);
    return static_cast<int>(mesh.vertices.size()) - 1;
}

/// Adds a triangle wound clockwise seen from its vertices' normals; a triangle without area is left out.
void AddTriangle(Mesh& mesh, int a, int b, int c) {
    const Vector3 pa = mesh.vertices[a];
    const Vector3 face = Vector3::Cross(mesh.vertices[b] - pa, mesh.vertices[c] - pa);
    if (face.sqrMagnitude() < 1e-12f) {
        return;
    }
    // The sum stands for the side the triangle faces. When the cross product points against it,
    // swapping two corners reverses the winding.
    const Vector3 normal = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    if (Vector3::Dot(face, normal) < 0.0f) {
        std::swap(b, c);
    }
    mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
}

/// Two triangles over corners given around the quad's edge.
void AddQuad(Mesh& mesh, int a, int b, int c, int d) {
    // Both triangles share the diagonal from a to c. Where two corners coincide, as at a sphere's
    // pole, one of them has no area and AddTriangle drops it.
    AddTriangle(mesh, a, b, c);
    AddTriangle(mesh, a, c, d);
}

Mesh BuildQuad() {
    Mesh mesh;
    const Vector3 normal = Vector3::back();
    const int a = AddVertex(mesh, {-0.5f, -0.5f, 0.0f}, normal, {0.0f, 0.0f});
    const int b = AddVertex(mesh, {0.5f, -0.5f, 0.0f}, normal, {1.0f, 0.0f});
    const int c = AddVertex(mesh, {0.5f, 0.5f, 0.0f}, normal, {1.0f, 1.0f});
    const int d = AddVertex(mesh, {-0.5f, 0.5f, 0.0f}, normal, {0.0f, 1.0f});
    AddQuad(mesh, a, b, c, d);
    return mesh;
}

Mesh BuildPlane() {
    constexpr int cells = 10;
    Mesh mesh;
    for (int row = 0; row <= cells; ++row) {
        for (int column = 0; column <= cells; ++column) {
            const float u = static_cast<float>(column) / cells;
            const float v = static_cast<float>(row) / cells;
            AddVertex(mesh, {u * 10.0f - 5.0f, 0.0f, v * 10.0f - 5.0f}, Vector3::up(), {u, v});
        }
    }
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            // Rows hold 11 vertices, one more than the cells. The cell at row 1, column 2 starts
            // at 13 and has the corners 13, 14, 25 and 24.
            const int a = row * (cells + 1) + column;
            AddQuad(mesh, a, a + 1, a + cells + 2, a + cells + 1);
        }
    }
    return mesh;
}

Mesh BuildCube() {
    Mesh mesh;
    const Vector3 faces[] = {Vector3::right(), Vector3::left(),    Vector3::up(),
                             Vector3::down(),  Vector3::forward(), Vector3::back()};
    for (const Vector3 normal : faces) {
        // u and v both have length 0.5 and lie in the face, so centre plus or minus them gives its
        // corners. Each face gets four vertices of its own, 24 in all, because a shared corner
        // could carry only one normal and the edges would shade as if round.
        const Vector3 u = Vector3::AnyPerpendicular(normal).normalized() * 0.5f;
        const Vector3 v = Vector3::Cross(normal, u);
        const Vector3 centre = normal * 0.5f;
        const int a = AddVertex(mesh, centre - u - v, normal, {0.0f, 0.0f});
        const int b = AddVertex(mesh, centre + u - v, normal, {1.0f, 0.0f});
        const int c = AddVertex(mesh, centre + u + v, normal, {1.0f, 1.0f});
        const int d = AddVertex(mesh, centre - u + v, normal, {0.0f, 1.0f});
        AddQuad(mesh, a, b, c, d);
    }
    return mesh;
}

Mesh BuildSphere() {
    Mesh mesh;
    // One column more than segments: the seam carries both texture coordinates 0 and 1.
    for (int row = 0; row <= sphereRows; ++row) {
        const float polar = Mathf::PI * static_cast<float>(row) / sphereRows;
        for (int column = 0; column <= sphereColumns; ++column) {
            const float azimuth = 2.0f * Mathf::PI * static_cast<float>(column) / sphereColumns;
            const Vector3 normal{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                                 std::sin(polar) * std::sin(azimuth)};
            AddVertex(mesh, normal * 0.5f, normal,
                      {static_cast<float>(column) / sphereColumns, 1.0f - static_cast<float>(row) / sphereRows});
        }
    }
    for (int row = 0; row < sphereRows; ++row) {
        for (int column = 0; column < sphereColumns; ++column) {
            // Each ring has 25 vertices, so the vertex straight below is 25 further on. In the
            // first and last row two corners of each quad meet at a pole, leaving one triangle
            // there instead of two.
            const int a = row * (sphereColumns + 1) + column;
            const int below = a + sphereColumns + 1;
            AddQuad(mesh, a, a + 1, below + 1, below);
        }
    }
    return mesh;
}

Mesh BuildCylinder() {
    Mesh mesh;
    for (int column = 0; column <= cylinderColumns; ++column) {
        const float azimuth = 2.0f * Mathf::PI * static_cast<float>(column) / cylinderColumns;
        const Vector3 normal{std::cos(azimuth), 0.0f, std::sin(azimuth)};
        const float u = static_cast<float>(column) / cylinderColumns;
        AddVertex(mesh, normal * 0.5f + Vector3::down(), normal, {u, 0.0f});
        AddVertex(mesh, normal * 0.5f + Vector3::up(), normal, {u, 1.0f});
    }
    for (int column = 0; column < cylinderColumns; ++column) {
        // Vertices alternate bottom and top: column 3 has 6 and 7, the next column 8 and 9. The
        // order 6, 8, 9, 7 walks round the quad's edge.
        const int a = column * 2;
        AddQuad(mesh, a, a + 2, a + 3, a + 1);
    }
    for (const float side : {-1.0f, 1.0f}) {
        const Vector3 normal{0.0f, side, 0.0f};
        // The caps repeat the rim with vertices of their own, since their normals point along Y
        // while the wall's point outwards. As the cap lies at height 1 or -1, its normal is also
        // its centre's position.
        const int centre = AddVertex(mesh, normal, normal, {0.5f, 0.5f});
        for (int column = 0; column <= cylinderColumns; ++column) {
            const float azimuth = 2.0f * Mathf::PI * static_cast<float>(column) / cylinderColumns;
            const float x = std::cos(azimuth);
            const float z = std::sin(azimuth);
            AddVertex(mesh, Vector3{x * 0.5f, side, z * 0.5f}, normal, {0.5f + x * 0.5f, 0.5f + z * 0.5f});
        }
        for (int column = 0; column < cylinderColumns; ++column) {
            // The rim's last vertex repeats its first position, so the fan closes without wrapping
            // the index.
            AddTriangle(mesh, centre, centre + 1 + column, centre + 2 + column);
        }
    }
    return mesh;
}

/// A cylinder of diameter 1 capped by half spheres, 2 tall along Y: the sphere's rings, its upper half raised
/// by 0.5 and its lower half lowered by 0.5, with the equator ring doubled to make the straight band.
Mesh BuildCapsule() {
    Mesh mesh;
    int rings = 0;
    for (int row = 0; row <= sphereRows + 1; ++row) {
        const bool upper = row <= sphereRows / 2;
        // From the second equator ring on, the row runs one ahead of the sphere's: rows 8 and 9
        // both use sphere ring 8, at heights 0.5 and -0.5.
        const int sphereRow = upper ? row : row - 1;
        const float polar = Mathf::PI * static_cast<float>(sphereRow) / sphereRows;
        const Vector3 lift{0.0f, upper ? 0.5f : -0.5f, 0.0f};
        for (int column = 0; column <= sphereColumns; ++column) {
            const float azimuth = 2.0f * Mathf::PI * static_cast<float>(column) / sphereColumns;
            const Vector3 normal{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                                 std::sin(polar) * std::sin(azimuth)};
            const Vector3 position = normal * 0.5f + lift;
            // The vertical texture coordinate follows height rather than ring number, so the
            // straight band takes its due share, from 0.25 to 0.75.
            AddVertex(mesh, position, normal, {static_cast<float>(column) / sphereColumns, (position.y + 1.0f) * 0.5f});
        }
        ++rings;
    }
    for (int row = 0; row + 1 < rings; ++row) {
        for (int column = 0; column < sphereColumns; ++column) {
            const int a = row * (sphereColumns + 1) + column;
            const int below = a + sphereColumns + 1;
            AddQuad(mesh, a, a + 1, below + 1, below);
        }
    }
    return mesh;
}

} // namespace

void Mesh::Clear() {
    vertices.clear();
    triangles.clear();
    uv.clear();
    colors.clear();
    normals.clear();
}

const Mesh* Mesh::Primitive(std::string_view name) {
    // Built on the first call and never changed, so the returned pointers stay valid while the
    // program runs. The transparent comparison looks up a string_view without making a string.
    static const std::map<std::string, Mesh, std::less<>> primitives{
        {"Cube", BuildCube()},         {"Sphere", BuildSphere()}, {"Quad", BuildQuad()},
        {"Cylinder", BuildCylinder()}, {"Plane", BuildPlane()},   {"Capsule", BuildCapsule()},
    };
    auto it = primitives.find(name);
    return it != primitives.end() ? &it->second : nullptr;
}

} // namespace powder
