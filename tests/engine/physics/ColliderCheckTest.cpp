#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/runtime/EngineTypes.h"
#include "tests/engine/scene/DataCheckTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace powder {
namespace {

using testing::DataCheckTree;

// What lies outside the field is found by what an object occupies (its colliders and its mesh), not by where its
// centre is: a wall whose centre is on the field may still reach past it.
TEST(ColliderCheck, WhatACollidersOrAMeshOccupiesMustLieOnTheField) {
    RegisterEngineTypes();
    struct Case {
        const char* what;
        std::function<void(DataCheckTree&)> build;
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases = {
        {"a wall from x = -5.5 to 0",
         [](DataCheckTree& t) {
             SceneObject& wall = t.Object("Wall");
             wall.GetTransform().SetPosition(Vector3(-2.75f, 0.5f, 0));
             t.Add<BoxCollider>(wall).SetSize(Vector3(5.5f, 1, 0.2f));
         },
         {"BoxCollider on Wall: its collider spans x -5.5 to 0, z -0.1 to 0.1, outside the powder field (x -5 to 5, z "
          "-5 to 5)"}},
        {"a water slab 12 units wide, centred",
         [](DataCheckTree& t) {
             SceneObject& water = t.Object("Water");
             t.Add<BoxCollider>(water).SetSize(Vector3(12, 0.2f, 2));
         },
         {"BoxCollider on Water: its collider spans x -6 to 6, z -1 to 1, outside the powder field (x -5 to 5, z -5 "
          "to 5)"}},
        {"a slab scaled and turned past the edge",
         [](DataCheckTree& t) {
             SceneObject& slab = t.Object("Slab");
             slab.GetTransform().SetLocalScale(Vector3(1, 1, 12));
             slab.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
             t.Add<BoxCollider>(slab);
         },
         {"BoxCollider on Slab: its collider spans x -6 to 6, z -0.5 to 0.5, outside the powder field (x -5 to 5, z "
          "-5 to 5)"}},
        {"a ball over the far edge",
         [](DataCheckTree& t) {
             SceneObject& ball = t.Object("Ball");
             ball.GetTransform().SetPosition(Vector3(0, 0, 4.8f));
             t.Add<SphereCollider>(ball).SetRadius(0.5f);
         },
         {"SphereCollider on Ball: its collider spans x -0.5 to 0.5, z 4.3 to 5.3, outside the powder field (x -5 to "
          "5, z -5 to 5)"}},
        {"a cube mesh on a child, wider than the field",
         [](DataCheckTree& t) {
             SceneObject& look = t.Object("Look", &t.Object("Bank"));
             look.GetTransform().SetLocalScale(Vector3(11, 0.2f, 1));
             t.Add<MeshFilter>(look).primitive = "Cube";
         },
         {"MeshFilter on Bank/Look: its mesh spans x -5.5 to 5.5, z -0.5 to 0.5, outside the powder field (x -5 to 5, "
          "z -5 to 5)"}},
        {"walls that run up to the border, from edge to edge",
         [](DataCheckTree& t) {
             SceneObject& wall = t.Object("Border");
             wall.GetTransform().SetPosition(Vector3(0, 0, 4.9f));
             t.Add<BoxCollider>(wall).SetSize(Vector3(10, 1, 0.2f));
             SceneObject& look = t.Object("Look", &wall);
             look.GetTransform().SetLocalScale(Vector3(10, 1, 0.2f));
             t.Add<MeshFilter>(look).primitive = "Cube";
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataCheckTree tree;
        c.build(tree);
        std::vector<std::string> texts;
        for (const ProblemSink::Problem& problem : tree.Problems(testing::TenByTen())) {
            texts.push_back(problem.text);
        }
        EXPECT_EQ(texts, c.problems);
        // Without a field to lie on, nothing is out of place.
        EXPECT_TRUE(tree.Problems().empty());
    }
}

} // namespace
} // namespace powder
