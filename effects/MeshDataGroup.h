#pragma once

#include "effects/Quadrilateral.h"
#include "engine/render/Mesh.h"

#include <vector>

namespace powder {

/// Quadrilaterals collected into vertex, texture-coordinate and triangle lists, ready to append to a mesh. Only
/// whole quadrilaterals go in, so the lists always stay in step: four vertices, four coordinates and six
/// triangle indices per quadrilateral.
class MeshDataGroup {
public:
    MeshDataGroup() = default;

    /// Appends the four corners, the coordinates (four zero ones when it has none) and the triangles offset by
    /// the vertices already held. An empty quadrilateral adds nothing, so the lists stay in step.
    void Add(const Quadrilateral& quadrilateral);

    std::vector<Vector3> Vertices() const { return vertices; }
    std::vector<int> Triangles() const { return triangles; }
    std::vector<Vector2> UVs() const { return uv; }

    /// Adds to the group itself and returns it.
    friend MeshDataGroup& operator+(MeshDataGroup& group, const Quadrilateral& quadrilateral) {
        group.Add(quadrilateral);
        return group;
    }
    /// For chains such as `a + b + c`.
    friend MeshDataGroup operator+(MeshDataGroup&& group, const Quadrilateral& quadrilateral) {
        group.Add(quadrilateral);
        return std::move(group);
    }

    /// Appends the whole group to the mesh: vertices, then texture coordinates, then triangles offset by the
    /// mesh's former vertex count. Coordinates the mesh lacks for its own vertices are filled in with zeros, and
    /// colours and normals, when the mesh has them, get entries for the new vertices (white, facing the way of
    /// their triangle), so that each of its lists keeps one entry per vertex.
    friend Mesh& operator+(Mesh& mesh, const MeshDataGroup& group);
    /// A missing mesh stays missing.
    friend Mesh* operator+(Mesh* mesh, const MeshDataGroup& group) { return mesh != nullptr ? &(*mesh + group) : mesh; }

private:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<Vector2> uv;
};

/// A new group holding `a`, then `b`.
MeshDataGroup operator+(const Quadrilateral& a, const Quadrilateral& b);

/// Appends the quadrilateral to the mesh as four new vertices, even where corners coincide with the mesh's, in the
/// same way as a group; an empty quadrilateral leaves the mesh as it was.
Mesh& operator+(Mesh& mesh, const Quadrilateral& quadrilateral);
inline Mesh& operator+(const Quadrilateral& quadrilateral, Mesh& mesh) {
    return mesh + quadrilateral;
}
/// A missing mesh stays missing.
inline Mesh* operator+(Mesh* mesh, const Quadrilateral& quadrilateral) {
    return mesh != nullptr ? &(*mesh + quadrilateral) : mesh;
}
inline Mesh* operator+(const Quadrilateral& quadrilateral, Mesh* mesh) {
    return mesh + quadrilateral;
}

} // namespace powder
