#include "utilities/LayerUtils.h"

#include "engine/core/LayerNames.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

class Probe : public Behaviour {};

TEST(LayerUtils, LayersByNumberAndByName) {
    Engine engine;
    const Engine::Scope use(engine);
    SceneObject& parent = engine.GetScene().CreateObject("parent");
    SceneObject& child = engine.GetScene().CreateObject("child");
    child.GetTransform().SetParent(&parent.GetTransform());
    Probe& probe = *parent.AddComponent<Probe>();

    LayerUtils::SetLayer(probe, 4);
    EXPECT_EQ(LayerUtils::GetLayer(probe), 4);
    EXPECT_EQ(child.Layer(), 0) << "children keep their layers";
    EXPECT_TRUE(LayerUtils::IsLayerAny(parent, std::vector<int>{1, 4}));
    EXPECT_TRUE(LayerUtils::IsLayerAny(probe, std::vector<int>{4}));
    EXPECT_FALSE(LayerUtils::IsLayerAny(probe, std::vector<int>{}));
    EXPECT_TRUE(LayerUtils::IsLayerAny(probe, std::vector<std::string>{"Default", "Water"}));
    EXPECT_FALSE(LayerUtils::IsLayerAny(child, std::vector<std::string>{"Water", "Nowhere"}));

    LayerUtils::SetLayer(probe, std::string("UI"));
    EXPECT_EQ(parent.Layer(), 5);
    LayerUtils::SetLayer(probe, std::string("Nowhere"));
    EXPECT_EQ(parent.Layer(), 5) << "a name no layer has changes nothing";
}

} // namespace
} // namespace powder
