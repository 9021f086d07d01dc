#pragma once

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

#include <string>

namespace powder {

/// Gives the object's renderer its mesh: a built-in primitive named in `primitive`, or a mesh of its own.
class MeshFilter final : public Component {
public:
    /// The built-in mesh used while set ("Cube", "Sphere", "Quad", "Cylinder", "Capsule", "Plane"); empty for the
    /// own mesh.
    std::string primitive;

    /// The mesh drawn: the named primitive, or the own mesh when no primitive is named. An unknown primitive name
    /// draws nothing (an empty mesh).
    const Mesh& sharedMesh() const;
    /// The filter's own mesh to edit; on first use it starts as a copy of the named primitive, which it replaces.
    Mesh& mesh();

    void Fields(FieldVisitor& v) override {
        v("primitive", primitive);
        v("mesh", ownMesh);
    }
    /// The mesh on the checked ground: the box of its vertices, placed by the object.
    void CheckData(ProblemSink& problems) override;

private:
    Mesh ownMesh;
};

} // namespace powder
