#include "effects/ColorAnimationHandler.h"

#include "effects/AlphaAnimatedSprite.h"
#include "effects/ColorAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace powder {
namespace {

TEST(ColorAnimationHandler, HostIsMadeOnceHiddenAndKeptAcrossSceneLoads) {
    Engine engine;
    const Engine::Scope use(engine);
    EXPECT_EQ(ColorAnimationHandler::Instance(), nullptr);
    ColorAnimationHandler& host = ColorAnimation::ColorAnimationHandler();
    EXPECT_EQ(&ColorAnimation::ColorAnimationHandler(), &host);
    EXPECT_EQ(ColorAnimationHandler::Instance(), &host);
    EXPECT_TRUE(host.GetSceneObject().hideInHierarchy);
    EXPECT_TRUE(host.GetSceneObject().keepAcrossLoads);
    EXPECT_EQ(engine.FindObjectsOfType<ColorAnimationHandler>().size(), 1u);

    engine.UnloadScene();
    engine.RunFrame(0.1f);
    EXPECT_EQ(&ColorAnimation::ColorAnimationHandler(), &host);

    SceneObject& second = engine.GetScene().CreateObject("Another host");
    second.AddComponent<ColorAnimationHandler>();
    EXPECT_TRUE(second.IsDestroying()) << "a second host asks for its own object's destruction";
    EXPECT_EQ(ColorAnimationHandler::Instance(), &host);
    engine.RunFrame(0.1f);
    EXPECT_EQ(engine.FindObjectsOfType<ColorAnimationHandler>().size(), 1u);
}

TEST(ColorAnimationHandler, HostPlacedInTheSceneIsFoundAndUsed) {
    Engine engine;
    const Engine::Scope use(engine);
    SceneObject& placed = engine.GetScene().CreateObject("Placed host");
    ColorAnimationHandler* host = placed.AddComponent<ColorAnimationHandler>();
    EXPECT_EQ(&ColorAnimation::ColorAnimationHandler(), host);
    EXPECT_TRUE(placed.hideInHierarchy);
}

TEST(ColorAnimationHandler, EachEngineHasItsOwnHostAndTables) {
    auto first = std::make_unique<Engine>();
    SceneObject& object = first->GetScene().CreateObject("Sprite");
    SpriteRenderer* sprite = object.AddComponent<SpriteRenderer>();
    object.AddComponent<AlphaAnimatedSprite>();
    first->RunFrame(0.1f);
    Ref<ColorAnimationHandler> firstHost;
    {
        const Engine::Scope use(*first);
        ColorAnimation::AnimateAlpha(*sprite, 0, 1);
        firstHost = &ColorAnimation::ColorAnimationHandler();
        EXPECT_EQ(firstHost->CurrentAlphaAnimations().size(), 1u);
    }
    first.reset();
    EXPECT_FALSE(firstHost);

    Engine second;
    const Engine::Scope use(second);
    EXPECT_EQ(ColorAnimationHandler::Instance(), nullptr) << "nothing of the first run is left";
    ColorAnimationHandler& host = ColorAnimation::ColorAnimationHandler();
    EXPECT_EQ(&host.GetSceneObject().GetScene(), &second.GetScene());
    EXPECT_TRUE(host.CurrentAlphaAnimations().empty());
}

TEST(ColorAnimationHandler, DestroyedHostIsReplacedAndItsAnimationsEnd) {
    Engine engine;
    const Engine::Scope use(engine);
    engine.RunFrame(0.1f);
    SceneObject& object = engine.GetScene().CreateObject("Sprite");
    SpriteRenderer* sprite = object.AddComponent<SpriteRenderer>();
    object.AddComponent<AlphaAnimatedSprite>();
    int done = 0;
    const Routine fade = ColorAnimation::AnimateAlpha(*sprite, 0, 1, [&](SpriteRenderer*) { ++done; });
    ColorAnimationHandler& old = ColorAnimation::ColorAnimationHandler();
    engine.Destroy(old.GetSceneObject());
    ColorAnimationHandler& replacement = ColorAnimation::ColorAnimationHandler();
    EXPECT_NE(&replacement, &old) << "a host on its way out is not handed out";
    engine.RunFrame(0.1f);
    EXPECT_FALSE(fade);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(ColorAnimationHandler::Instance(), &replacement);
}

} // namespace
} // namespace powder
