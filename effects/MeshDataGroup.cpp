#include "effects/MeshDataGroup.h"

#include <cstddef>

namespace powder {

namespace {

/// Appends vertices, their coordinates (one each) and triangles (indices into `vertices`) in this order. The mesh's
/// other per-vertex lists, when present, grow with it, so each stays one entry per vertex.
void Append(Mesh& mesh, const std::vector<Vector3>& vertices, const std::vector<Vector2>& uv,
            const std::vector<int>& triangles) {
    const std::size_t n = mesh.vertices.size();
    const int offset = static_cast<int>(n);

    mesh.vertices.insert(mesh.vertices.end(), vertices.begin(), vertices.end());

    // A mesh without coordinates for its own vertices gets zero ones first, so the new ones line up.
    mesh.uv.resize(n);
    mesh.uv.insert(mesh.uv.end(), uv.begin(), uv.end());

    for (const int index : triangles) {
        mesh.triangles.push_back(index + offset);
    }

    if (!mesh.colors.empty()) {
        mesh.colors.resize(n + vertices.size(), Color::white());
    }
    if (!mesh.normals.empty()) {
        // Each new vertex faces the way of its triangle, wound as the built-in meshes are.
        mesh.normals.resize(n + vertices.size());
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const Vector3& a = vertices[static_cast<std::size_t>(triangles[t])];
            const Vector3& b = vertices[static_cast<std::size_t>(triangles[t + 1])];
            const Vector3& c = vertices[static_cast<std::size_t>(triangles[t + 2])];
            const Vector3 normal = Vector3::Cross(c - a, b - a).normalized();
            for (std::size_t k = 0; k < 3; ++k) {
                mesh.normals[n + static_cast<std::size_t>(triangles[t + k])] = normal;
            }
        }
    }
}

} // namespace

void MeshDataGroup::Add(const Quadrilateral& quadrilateral) {
    if (!quadrilateral.IsComplete()) {
        return;
    }
    const int n = static_cast<int>(vertices.size());
    const std::vector<Vector3> corners = quadrilateral.Vertices();
    vertices.insert(vertices.end(), corners.begin(), corners.end());
    const std::vector<Vector2> coordinates = quadrilateral.UVsOrZeros();
    uv.insert(uv.end(), coordinates.begin(), coordinates.end());
    for (const int index : Quadrilateral::Triangles()) {
        triangles.push_back(index + n);
    }
}

MeshDataGroup operator+(const Quadrilateral& a, const Quadrilateral& b) {
    MeshDataGroup group;
    group.Add(a);
    group.Add(b);
    return group;
}

Mesh& operator+(Mesh& mesh, const MeshDataGroup& group) {
    if (!group.vertices.empty()) {
        Append(mesh, group.vertices, group.uv, group.triangles);
    }
    return mesh;
}

Mesh& operator+(Mesh& mesh, const Quadrilateral& quadrilateral) {
    if (quadrilateral.IsComplete()) {
        Append(mesh, quadrilateral.Vertices(), quadrilateral.UVsOrZeros(), Quadrilateral::Triangles());
    }
    return mesh;
}

} // namespace powder
