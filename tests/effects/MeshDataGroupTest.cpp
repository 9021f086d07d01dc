/*
 * Checks how quadrilaterals are joined into groups and appended to meshes with +. Adding to a
 * group or mesh changes that operand and returns it, while adding two quadrilaterals makes a new
 * group. Appended triangles are shifted past the vertices already present, and the coordinate,
 * normal and colour lists, where in use, must stay as long as the vertex list.
 */
#include "effects/MeshDataGroup.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

const std::vector<Vector3> square{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};

TEST(MeshDataGroup, TwoQuadrilateralsMakeEightVerticesAndOffsetTriangles) {
    const Quadrilateral a(square, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    const Quadrilateral b = a + Vector3(0, 0, 1);
    const MeshDataGroup group = a + b;
    EXPECT_EQ(group.Vertices().size(), 8u);
    EXPECT_EQ(group.UVs().size(), 8u);
    // The second quadrilateral's indices are the first's plus 4, the number of vertices already
    // there: 1, 3, 2 becomes 5, 7, 6.
    EXPECT_EQ(group.Triangles(), (std::vector<int>{0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6}));
    EXPECT_EQ(group.Vertices()[4], Vector3(0, 0, 1));
}

TEST(MeshDataGroup, AddingToAGroupReturnsTheSameGroupAndKeepsRepeats) {
    const Quadrilateral bare(square);
    MeshDataGroup group;
    MeshDataGroup& same = group + bare;
    EXPECT_EQ(&same, &group);
    group + bare;
    EXPECT_EQ(group.Vertices().size(), 8u) << "repeats are kept";
    EXPECT_EQ(group.UVs(), std::vector<Vector2>(8)) << "four zero coordinates for each quadrilateral without any";
    const MeshDataGroup chained = bare + bare + bare;
    EXPECT_EQ(chained.Triangles().size(), 18u);
    // The third quadrilateral starts at vertex 8, and its last index is 8 + 2 = 10.
    EXPECT_EQ(chained.Triangles().back(), 10);

    group + Quadrilateral(std::vector<Vector3>{square[0]});
    EXPECT_EQ(group.Vertices().size(), 8u) << "an empty quadrilateral adds nothing, so the lists stay in step";
    EXPECT_EQ(group.UVs().size(), 8u);
    EXPECT_EQ(group.Triangles().size(), 12u);
}

TEST(MeshDataGroup, QuadrilateralAddsFourNewVerticesToAMeshEvenOnExistingCorners) {
    Mesh mesh;
    const Quadrilateral q(square, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    Mesh& same = mesh + q;
    EXPECT_EQ(&same, &mesh);
    q + mesh;
    EXPECT_EQ(mesh.vertices.size(), 8u) << "coinciding corners are new vertices";
    EXPECT_EQ(mesh.uv.size(), 8u);
    EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6}));

    const Mesh before = mesh;
    mesh + Quadrilateral(std::vector<Vector3>{square[0], square[1], square[2]});
    EXPECT_EQ(mesh.vertices, before.vertices) << "three points leave the mesh unchanged";
    EXPECT_EQ(mesh.triangles, before.triangles);

    Mesh* missing = nullptr;
    // A null mesh pointer gives null back, with a quadrilateral on either side of it and with a
    // group on its right.
    EXPECT_EQ(missing + q, nullptr);
    EXPECT_EQ(q + missing, nullptr);
    EXPECT_EQ(missing + (q + q), nullptr);
    EXPECT_EQ(&mesh + q, &mesh);
    EXPECT_EQ(mesh.vertices.size(), 12u);
}

TEST(MeshDataGroup, GroupIsAppendedWholeAfterTheMeshsVertices) {
    Mesh mesh;
    mesh + Quadrilateral(square);
    // Multiplication binds first, so the second square alone is doubled: its far corner (1, 1, 0)
    // becomes (2, 2, 0), the mesh's vertex 4 + 4 + 3 = 11.
    const MeshDataGroup group = Quadrilateral(square) + Quadrilateral(square) * 2.0f;
    Mesh& same = mesh + group;
    EXPECT_EQ(&same, &mesh);
    EXPECT_EQ(mesh.vertices.size(), 12u);
    EXPECT_EQ(mesh.uv, std::vector<Vector2>(12));
    EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6, 8, 9, 10, 9, 11, 10}));
    EXPECT_EQ(mesh.vertices[11], Vector3(2, 2, 0));

    const Mesh before = mesh;
    mesh + MeshDataGroup();
    EXPECT_EQ(mesh.vertices.size(), before.vertices.size());
    EXPECT_EQ(mesh.uv.size(), before.uv.size());
}

TEST(MeshDataGroup, MeshListsKeepOneEntryPerVertex) {
    // The built-in quad carries normals and coordinates; a copy given colours as well.
    Mesh mesh = *Mesh::Primitive("Quad");
    // Filled for the existing vertices, so the append has to extend the list too; the last new
    // entry is expected to be white.
    mesh.colors.assign(mesh.vertices.size(), Color::red());
    mesh + Quadrilateral(square);
    EXPECT_EQ(mesh.uv.size(), mesh.vertices.size());
    ASSERT_EQ(mesh.colors.size(), mesh.vertices.size());
    EXPECT_EQ(mesh.colors.back(), Color::white());
    ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
    EXPECT_EQ(mesh.normals.back(), Mesh::Primitive("Quad")->normals[0])
        << "new vertices face the way the built-in quad winds";

    Mesh bare;
    bare.vertices = square;
    bare.triangles = {0, 1, 2};
    // The mesh's own four vertices get zero coordinates before the new ones are added, so index 3
    // is padding and index 4 the first given coordinate. Unused normals and colours stay empty.
    bare + Quadrilateral(square, {{1, 1}, {1, 1}, {1, 1}, {1, 1}});
    ASSERT_EQ(bare.uv.size(), 8u) << "a mesh without coordinates gets zero ones for its own vertices first";
    EXPECT_EQ(bare.uv[3], Vector2(0, 0));
    EXPECT_EQ(bare.uv[4], Vector2(1, 1));
    EXPECT_TRUE(bare.normals.empty());
    EXPECT_TRUE(bare.colors.empty());
}

} // namespace
} // namespace powder
