#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace powder {

/// Builds the meshes of the looks in code: boxes, upright prisms over convex outlines, solids of revolution,
/// discs and rings, each in colours of its own (vertex colours, so that one model part can carry several) and
/// placed by the placement in force when it is added. Y is up; triangles wind as the built-in meshes do.
class MeshKit {
public:
    /// What is added next is scaled, turned and moved by these (in that order).
    void Place(Vector3 offset, Quaternion turn = Quaternion::identity(), Vector3 scale = Vector3::one());
    /// Back to no placement.
    void Unplace() { Place(Vector3::zero()); }

    /// A box without its bottom face: `top` on its top face, `side` on the others; texture coordinates run one
    /// unit of texture a world unit across each face.
    void Box(Vector3 centre, Vector3 size, Color top, Color side);
    /// An upright prism from `y0` to `y1` over a convex outline in X and Z (either winding), without its bottom.
    void Prism(const std::vector<Vector2>& outline, float y0, float y1, Color top, Color side);
    /// A solid turned about Y from a profile of (radius, height) points, bottom to top; a radius of 0 closes it.
    /// Texture coordinates run around (u) and up the profile (v).
    void Revolve(const std::vector<Vector2>& profile, int segments, Color color);
    /// A flat disc facing up.
    void Disc(float radius, float y, int segments, Color color);
    /// A flat ring facing up; u runs once around it, v across it.
    void Ring(float inner, float outer, float y, int segments, Color color);

    /// The mesh built so far, for sharing; the kit starts empty again.
    std::shared_ptr<const Mesh> Build();

private:
    int Vertex(Vector3 position, Vector3 normal, Vector2 uv, Color color);
    /// Wound clockwise seen from the vertices' normals; a triangle without area is left out.
    void Triangle(int a, int b, int c);

    Mesh mesh;
    Vector3 offset;
    Quaternion turn = Quaternion::identity();
    Vector3 scale = Vector3::one();
};

} // namespace powder
