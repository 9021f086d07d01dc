/*
 * Checks the built-in primitive meshes for sound geometry, then how a MeshFilter chooses between a
 * primitive and a mesh of its own. A filter hands out the built-in itself while it only reads, and
 * makes its own copy once mesh() is called, so edits never reach the built-in that others draw.
 */
#include "engine/render/MeshFilter.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <string>

namespace powder {
namespace {

TEST(MeshFilter, PrimitivesAreWholeAndWindClockwiseSeenFromOutside) {
    const struct {
        const char* name;
        Vector3 extent;
    } cases[] = {
        {"Cube", {0.5f, 0.5f, 0.5f}},     {"Sphere", {0.5f, 0.5f, 0.5f}}, {"Quad", {0.5f, 0.5f, 0.0f}},
        {"Cylinder", {0.5f, 1.0f, 0.5f}}, {"Plane", {5.0f, 0.0f, 5.0f}},  {"Capsule", {0.5f, 1.0f, 0.5f}},
    };
    for (const auto& c : cases) {
        const Mesh* mesh = Mesh::Primitive(c.name);
        ASSERT_NE(mesh, nullptr) << c.name;
        const std::size_t n = mesh->vertices.size();
        ASSERT_GT(n, 0u) << c.name;
        // Normals and texture coordinates run parallel to the vertices, one for each, and share
        // their index.
        EXPECT_EQ(mesh->normals.size(), n) << c.name;
        EXPECT_EQ(mesh->uv.size(), n) << c.name;
        ASSERT_EQ(mesh->triangles.size() % 3, 0u) << c.name;
        ASSERT_GT(mesh->triangles.size(), 0u) << c.name;
        // Both bounds start from a real vertex, not from zero, so a mesh lying wholly to one side
        // of the origin would not pass by accident.
        Vector3 low = mesh->vertices[0];
        Vector3 high = mesh->vertices[0];
        for (const Vector3& v : mesh->vertices) {
            low = Vector3::Min(low, v);
            high = Vector3::Max(high, v);
        }
        EXPECT_EQ(high, c.extent) << c.name;
        EXPECT_EQ(low, -c.extent) << c.name;
        for (std::size_t t = 0; t < mesh->triangles.size(); t += 3) {
            const int a = mesh->triangles[t];
            const int b = mesh->triangles[t + 1];
            const int d = mesh->triangles[t + 2];
            // Asserts instead of expecting, because the lines below index the vertices with these
            // values.
            ASSERT_TRUE(a >= 0 && b >= 0 && d >= 0 && a < static_cast<int>(n) && b < static_cast<int>(n) &&
                        d < static_cast<int>(n))
                << c.name;
            const Vector3 face =
                Vector3::Cross(mesh->vertices[b] - mesh->vertices[a], mesh->vertices[d] - mesh->vertices[a]);
            // The cross product of the two edges points towards the side from which the corners
            // run clockwise, so it must agree with the outward normal. Requiring more than zero
            // also rules out triangles without area, such as collapsed ones at the pole of a
            // sphere.
            EXPECT_GT(Vector3::Dot(face, mesh->normals[a]), 0.0f) << c.name << " triangle " << t / 3;
        }
    }
    EXPECT_EQ(Mesh::Primitive("Cone"), nullptr);
    EXPECT_EQ(Mesh::Primitive("Quad")->triangles.size(), 6u);
    // Six faces with four corners make 24; eight shared corners could not carry three different
    // normals each.
    EXPECT_EQ(Mesh::Primitive("Cube")->vertices.size(), 24u) << "each face has its own corners and normal";
}

TEST(MeshFilter, DrawsItsPrimitiveUntilItsOwnMeshIsEdited) {
    Engine engine;
    MeshFilter& filter = *engine.GetScene().CreateObject("a").AddComponent<MeshFilter>();
    EXPECT_TRUE(filter.sharedMesh().vertices.empty()) << "no mesh at first";

    filter.primitive = "Quad";
    EXPECT_EQ(&filter.sharedMesh(), Mesh::Primitive("Quad"));
    // Copies the quad into the filter and clears the primitive name, so that sharedMesh() returns
    // the own mesh from now on.
    Mesh& own = filter.mesh();
    EXPECT_TRUE(filter.primitive.empty());
    EXPECT_EQ(own.vertices.size(), 4u) << "the own mesh starts as the primitive";
    own.vertices[0] = Vector3(-2, -2, 0);
    EXPECT_EQ(&filter.sharedMesh(), &own);
    EXPECT_EQ(Mesh::Primitive("Quad")->vertices[0], Vector3(-0.5f, -0.5f, 0)) << "the built-in stays as it was";

    MeshFilter& copy = engine.Instantiate(filter);
    EXPECT_EQ(copy.sharedMesh().vertices[0], Vector3(-2, -2, 0)) << "a copy takes the own mesh";

    // A primitive name takes precedence over the own mesh: the edited quad is no longer returned,
    // even though no primitive has this name.
    filter.primitive = "Pyramid";
    EXPECT_TRUE(filter.sharedMesh().vertices.empty()) << "an unknown primitive draws nothing";
    filter.mesh().Clear();
    EXPECT_TRUE(filter.sharedMesh().triangles.empty());
}

} // namespace
} // namespace powder
