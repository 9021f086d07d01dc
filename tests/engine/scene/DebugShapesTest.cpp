#include "engine/scene/DebugShapes.h"

#include "engine/runtime/Engine.h"
#include "tests/engine/scene/KeptShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace powder {
namespace {

using testing::KeptShapes;

/// Draws one line up from its object, as tall as `height`, so the lines tell who drew them.
struct Post final : Behaviour {
    float height = 1;
    void DrawDebug(DebugShapes& shapes) const override {
        const Vector3 at = GetTransform().Position();
        shapes.Line(at, at + Vector3(0, height, 0), Color::white());
    }
};

/// A plain component, not a behaviour: drawn whenever its object is active.
struct Marker final : Component {
    void DrawDebug(DebugShapes& shapes) const override {
        shapes.Line(GetTransform().Position(), GetTransform().Position(), Color::red());
    }
};

class DebugShapesTest : public ::testing::Test {
protected:
    SceneObject& Make(const std::string& name, float height, SceneObject* parent = nullptr) {
        SceneObject& o = engine.GetScene().CreateObject(name);
        if (parent != nullptr) {
            o.GetTransform().SetParent(&parent->GetTransform(), false);
        }
        o.AddComponent<Post>()->height = height;
        return o;
    }
    std::vector<float> Heights(const SceneObject& root) {
        KeptShapes shapes;
        shapes.DrawTree(root);
        std::vector<float> heights;
        for (const KeptShapes::Kept& line : shapes.lines) {
            heights.push_back(line.end.y - line.start.y);
        }
        return heights;
    }
    Engine engine;
};

TEST_F(DebugShapesTest, DrawsTheLiveComponentsOfATreeRootFirstThenDepthFirst) {
    SceneObject& root = Make("root", 1);
    SceneObject& a = Make("a", 2, &root);
    Make("a1", 3, &a);
    SceneObject& b = Make("b", 4, &root);
    SceneObject& b1 = Make("b1", 5, &b);
    EXPECT_EQ(Heights(root), (std::vector<float>{1, 2, 3, 4, 5}));

    // What is not live draws nothing: an inactive object with its subtree, a disabled behaviour, a behaviour on its
    // way out.
    a.SetActive(false);
    b.GetComponent<Post>()->SetEnabled(false);
    engine.Destroy(*b1.GetComponent<Post>());
    EXPECT_EQ(Heights(root), (std::vector<float>{1}));
    root.SetActive(false);
    EXPECT_TRUE(Heights(root).empty());
}

TEST_F(DebugShapesTest, APlainComponentDrawsWhileItsObjectIsActive) {
    SceneObject& o = engine.GetScene().CreateObject("o");
    o.AddComponent<Marker>();
    KeptShapes shapes;
    shapes.DrawTree(o);
    EXPECT_EQ(shapes.lines.size(), 1u);
    o.SetActive(false);
    shapes.DrawTree(o);
    EXPECT_EQ(shapes.lines.size(), 1u);
}

TEST_F(DebugShapesTest, AGroundCircleIsAClosedRingOf32LinesAtItsRadius) {
    KeptShapes shapes;
    const Vector3 centre(1, 0.5f, -2);
    shapes.GroundCircle(centre, 0.3f, DebugShapes::reachColor);
    ASSERT_EQ(shapes.lines.size(), 32u);
    for (std::size_t i = 0; i < shapes.lines.size(); ++i) {
        const KeptShapes::Kept& line = shapes.lines[i];
        EXPECT_EQ(line.start.y, centre.y);
        EXPECT_NEAR((line.start - centre).magnitude(), 0.3f, 1e-6f);
        EXPECT_NEAR((line.end - shapes.lines[(i + 1) % 32].start).magnitude(), 0.0f, 1e-6f) << "closed, in order";
        EXPECT_EQ(line.color, DebugShapes::reachColor);
    }
}

TEST_F(DebugShapesTest, AWireRunsFromWhatReportsToWhatListensUnlessBothShareAnObject) {
    SceneObject& plate = engine.GetScene().CreateObject("plate");
    plate.GetTransform().SetPosition(Vector3(1, 0, 2));
    SceneObject& door = engine.GetScene().CreateObject("door");
    door.GetTransform().SetPosition(Vector3(-3, 0, 4));
    const Post& reporter = *plate.AddComponent<Post>();
    const Post& listener = *door.AddComponent<Post>();
    const Post& neighbour = *door.AddComponent<Post>();
    KeptShapes shapes;
    shapes.Wire(&reporter, listener);
    shapes.Wire(nullptr, listener);
    shapes.Wire(&neighbour, listener);
    ASSERT_EQ(shapes.lines.size(), 1u);
    EXPECT_EQ(shapes.lines[0].start, Vector3(1, 0, 2));
    EXPECT_EQ(shapes.lines[0].end, Vector3(-3, 0, 4));
    EXPECT_EQ(shapes.lines[0].color, DebugShapes::wireColor);
}

} // namespace
} // namespace powder
