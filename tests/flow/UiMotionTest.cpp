#include "flow/UiMotion.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

TEST(UiMotion, AGroupFadesAndGrowsInToWhatItWas) {
    Engine engine;
    const Engine::Scope use(engine);
    SceneObject& group = engine.GetScene().CreateObject("Group");
    Image& panel = *group.AddComponent<Image>();
    panel.color = Color(0.1f, 0.2f, 0.3f, 0.9f);
    SceneObject& child = engine.GetScene().CreateObject("Label");
    child.GetTransform().SetParent(&group.GetTransform());
    Text& label = *child.AddComponent<Text>();
    label.color = Color(1, 1, 1, 1);
    UiMotion motion;
    motion.Appear(group, 0.3f, 0.8f);
    EXPECT_EQ(panel.color.a, 0.0f);
    EXPECT_EQ(label.color.a, 0.0f);
    EXPECT_FLOAT_EQ(group.GetTransform().LocalScale().x, 0.8f);
    motion.Step(0.15f);
    EXPECT_GT(label.color.a, 0.2f);
    EXPECT_LT(label.color.a, 0.8f);
    EXPECT_GT(group.GetTransform().LocalScale().x, 0.8f);
    EXPECT_TRUE(motion.Moving(group));
    motion.Step(0.2f);
    EXPECT_FLOAT_EQ(panel.color.a, 0.9f);
    EXPECT_FLOAT_EQ(label.color.a, 1.0f);
    EXPECT_FLOAT_EQ(group.GetTransform().LocalScale().x, 1.0f);
    EXPECT_FALSE(motion.Moving(group));
    EXPECT_EQ(panel.color.r, 0.1f) << "only the alpha changes";
}

TEST(UiMotion, LeavingFadesOutThenRemovesAndCanCutAnAppearanceShort) {
    Engine engine;
    const Engine::Scope use(engine);
    SceneObject& group = engine.GetScene().CreateObject("Group");
    Image& panel = *group.AddComponent<Image>();
    panel.color = Color(1, 1, 1, 1);
    UiMotion motion;
    motion.Appear(group, 0.4f);
    motion.Step(0.1f);
    const float partly = panel.color.a;
    int removed = 0;
    motion.Leave(group, 0.2f, [&removed](SceneObject&) { ++removed; });
    motion.Step(0.01f);
    EXPECT_LE(panel.color.a, partly + 1e-4f) << "from where it had got to, downwards";
    motion.Step(0.3f);
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(motion.Moving(group));
}

TEST(UiMotion, TheGrowthOvershootsALittleAndSettlesAtOne) {
    float highest = 0;
    for (int i = 0; i <= 100; ++i) {
        highest = std::max(highest, UiMotion::Grow(static_cast<float>(i) / 100.0f));
    }
    EXPECT_GT(highest, 1.0f);
    EXPECT_LT(highest, 1.1f);
    EXPECT_FLOAT_EQ(UiMotion::Grow(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(UiMotion::Grow(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(UiMotion::Fade(0.5f), 0.5f);
}

} // namespace
} // namespace powder
