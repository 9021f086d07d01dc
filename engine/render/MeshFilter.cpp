#include "engine/render/MeshFilter.h"

#include "engine/scene/ProblemSink.h"
#include "engine/scene/Transform.h"

namespace powder {

const Mesh& MeshFilter::sharedMesh() const {
    if (primitive.empty()) {
        return ownMesh;
    }
    // Static, because the returned reference must outlive the call.
    static const Mesh empty;
    const Mesh* builtIn = Mesh::Primitive(primitive);
    return builtIn != nullptr ? *builtIn : empty;
}

Mesh& MeshFilter::mesh() {
    if (!primitive.empty()) {
        const Mesh* builtIn = Mesh::Primitive(primitive);
        ownMesh = builtIn != nullptr ? *builtIn : Mesh{};
        primitive.clear();
    }
    return ownMesh;
}

void MeshFilter::CheckData(ProblemSink& problems) {
    const std::vector<Vector3>& vertices = sharedMesh().vertices;
    if (vertices.empty()) {
        return;
    }
    Vector3 low = vertices.front();
    Vector3 high = vertices.front();
    for (const Vector3& v : vertices) {
        low = Vector3::Min(low, v);
        high = Vector3::Max(high, v);
    }
    problems.RequireBoundsInside(*this, primitive.empty() ? "mesh" : "primitive",
                                 ProblemSink::BoxCorners(GetTransform(), (low + high) * 0.5f, high - low), "its mesh");
}

} // namespace powder
