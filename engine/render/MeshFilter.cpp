/*
 * Resolves the mesh to a shared built-in or the filter's own, turning the first into the second
 * when an editable one is asked for.
 */
#include "engine/render/MeshFilter.h"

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

} // namespace powder
