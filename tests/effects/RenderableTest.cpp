#include "effects/Renderable.h"

#include "effects/AlphaAnimatedCaption.h"
#include "effects/AlphaAnimatedCaptionUi.h"
#include "effects/AlphaAnimatedImage.h"
#include "effects/AlphaAnimatedMesh.h"
#include "effects/AlphaAnimatedParticles.h"
#include "effects/AlphaAnimatedSprite.h"
#include "effects/ColorAnimation.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace powder {
namespace {

class RenderableTest : public ::testing::Test {
protected:
    // The adapter type is named by the caller and the component type follows from the pointer,
    // which is also how the component is handed back. The component is added first, so it is there
    // when the adapter looks for it.
    template <class Adapter, class Adapted>
    Adapter& Make(Adapted*& adapted) {
        SceneObject& object = engine.GetScene().CreateObject("Visible");
        adapted = object.AddComponent<Adapted>();
        return *object.AddComponent<Adapter>();
    }

    Engine engine;
    Engine::Scope use{engine};
};

/// The two adapters that switch their component off at alpha 0 and may switch on only what they switched off.
template <class Adapter, class Adapted>
void SwitchesOnlyWhatItSwitchedOff(Engine& engine) {
    SCOPED_TRACE(typeid(Adapter).name());
    SceneObject& object = engine.GetScene().CreateObject("Visible");
    Adapted* adapted = object.AddComponent<Adapted>();
    Adapter* adapter = object.AddComponent<Adapter>();

    adapter->SetColor(Color(1, 0, 0, 0));
    EXPECT_EQ(adapted->color, Color(1, 0, 0, 0));
    EXPECT_FALSE(adapted->Enabled());
    EXPECT_TRUE(adapter->DisabledFromAnimator());
    // The smallest positive alpha is enough to switch on; there is no threshold above 0.
    adapter->SetColor(Color(1, 0, 0, 0.01f));
    EXPECT_TRUE(adapted->Enabled()) << "switched on again by the adapter that switched it off";
    adapter->SetColor(Color(1, 0, 0, -1));
    EXPECT_FALSE(adapted->Enabled()) << "below 0 counts as 0";
    adapter->SetColor(Color(1, 0, 0, 1));
    EXPECT_TRUE(adapted->Enabled());

    // Something else switches off a fresh adapter's component: the adapter never switches it on.
    SceneObject& other = engine.GetScene().CreateObject("Hidden by its owner");
    Adapted* hidden = other.AddComponent<Adapted>();
    Adapter* bystander = other.AddComponent<Adapter>();
    // Switched off before the adapter's first write, so the write of alpha 0 finds nothing to
    // switch and leaves the flag clear.
    hidden->SetEnabled(false);
    bystander->SetColor(Color(1, 1, 1, 0));
    EXPECT_FALSE(bystander->DisabledFromAnimator()) << "already off: the adapter did not switch it";
    bystander->SetColor(Color(1, 1, 1, 1));
    EXPECT_FALSE(hidden->Enabled());
    engine.RunFrame(0.1f);
    ColorAnimation::AnimateAlpha(*hidden, 1, nullptr);
    EXPECT_EQ(hidden->color.a, 1);
    EXPECT_FALSE(hidden->Enabled()) << "nor does an animation through it";
    EXPECT_FALSE(bystander->DisabledFromAnimator());

    // Nothing clears the flag, so once the adapter has switched it off it may switch it on after anyone.
    adapter->SetColor(Color(1, 1, 1, 0));
    adapted->SetEnabled(true);
    // This switch-off comes from outside, but the flag is still set from the write of alpha 0, so
    // the next positive alpha switches the component on.
    adapted->SetEnabled(false);
    adapter->SetColor(Color(1, 1, 1, 0.5f));
    EXPECT_TRUE(adapted->Enabled());
}

TEST_F(RenderableTest, UiTextAndImageSwitchOffAtZeroAndOnAgainButLeaveOthersSwitchesAlone) {
    SwitchesOnlyWhatItSwitchedOff<AlphaAnimatedCaptionUi, Text>(engine);
    SwitchesOnlyWhatItSwitchedOff<AlphaAnimatedImage, Image>(engine);
}

TEST_F(RenderableTest, FadedUiTextIsSwitchedOffAndOnAgainByAlphaAnimations) {
    Text* label = nullptr;
    Make<AlphaAnimatedCaptionUi>(label);
    label->color = Color(1, 1, 1, 1);
    // The animation takes its first step within the call, using the length of the last frame, so a
    // frame of 0.25 s has to run first.
    engine.RunFrame(0.25f);
    // The component is passed, not the adapter, yet the adapter's switching applies. The call
    // itself brings alpha to 0.5, and the next frame writes the 0.
    ColorAnimation::AnimateAlpha(*label, 0, 0.5f, nullptr);
    EXPECT_TRUE(label->Enabled());
    engine.RunFrame(0.25f);
    EXPECT_FALSE(label->Enabled()) << "off with the write of 0";
    ColorAnimation::AnimateAlpha(*label, 1, 0.5f, nullptr);
    EXPECT_TRUE(label->Enabled()) << "on with the first positive alpha";
    // No frame has run since the call: 0.25 s of 0.5 s from 0 towards 1 gives 0.5.
    EXPECT_EQ(label->color.a, 0.5f);
}

TEST_F(RenderableTest, MeshSwitchesItsRendererWhoeverSwitchedItOff) {
    MeshRenderer* renderer = nullptr;
    AlphaAnimatedMesh& adapter = Make<AlphaAnimatedMesh>(renderer);
    // The second renderer is given this same material, so a colour written into the shared one
    // would show there.
    const auto shared = renderer->Slot().Shared();
    SceneObject& sibling = engine.GetScene().CreateObject("Same material");
    MeshRenderer* other = sibling.AddComponent<MeshRenderer>();
    other->SetSharedMaterial(shared);

    // Switched off by the test, not by the adapter. A text or image adapter would leave it off.
    renderer->SetEnabled(false);
    adapter.SetColor(Color(0, 1, 0, 0.5f));
    EXPECT_TRUE(renderer->Enabled());
    EXPECT_EQ(renderer->material().GetColor("_Color"), Color(0, 1, 0, 0.5f));
    EXPECT_EQ(adapter.GetColor(), Color(0, 1, 0, 0.5f));
    EXPECT_EQ(other->sharedMaterial().color, Color::white()) << "the renderer's own material takes the colour";
    adapter.SetColor(Color(0, 1, 0, 0));
    EXPECT_FALSE(renderer->Enabled());
    // With no record of who switched the renderer, the alpha of the latest write alone decides.
    EXPECT_FALSE(adapter.DisabledFromAnimator()) << "the mesh adapter keeps no flag";
}

TEST_F(RenderableTest, SpriteAndWorldTextNeverSwitch) {
    SpriteRenderer* sprite = nullptr;
    AlphaAnimatedSprite& spriteAdapter = Make<AlphaAnimatedSprite>(sprite);
    TextMesh* caption = nullptr;
    AlphaAnimatedCaption& captionAdapter = Make<AlphaAnimatedCaption>(caption);

    // Alpha 0 is stored in the colour like any other value and the component stays enabled.
    spriteAdapter.SetColor(Color(0.5f, 0, 0, 0));
    captionAdapter.SetColor(Color(0, 0.5f, 0, 0));
    EXPECT_EQ(sprite->color, Color(0.5f, 0, 0, 0));
    EXPECT_EQ(caption->color, Color(0, 0.5f, 0, 0));
    EXPECT_TRUE(sprite->Enabled());
    EXPECT_TRUE(caption->Enabled());
    // The other direction: a positive alpha must not undo a switch-off made elsewhere.
    sprite->SetEnabled(false);
    spriteAdapter.SetColor(Color(1, 1, 1, 1));
    EXPECT_FALSE(sprite->Enabled());
    EXPECT_EQ(spriteAdapter.GetColor(), Color(1, 1, 1, 1));
    EXPECT_EQ(captionAdapter.GetColor(), Color(0, 0.5f, 0, 0));
}

TEST_F(RenderableTest, ParticlesAnimateOnlyTheInteriorAlphaKeys) {
    // The times place the alpha keys, alphasAfter is what they hold once 0.6 has been written, and
    // readAfter is the alpha the adapter then reports.
    struct Case {
        std::vector<float> times;
        std::vector<float> alphasAfter;
        float readAfter;
    };
    // The first key starts at 1 and the others at 0.2. Writing 0.6 changes only keys between the
    // first and the last: none of two, one of three, two of four. Reading uses the second key,
    // which with two keys is the last one, so it still gives 0.2 after the write.
    const Case cases[] = {
        {{0, 1}, {1, 0.2f}, 0.2f},
        {{0, 0.5f, 1}, {1, 0.6f, 0.2f}, 0.6f},
        {{0, 0.25f, 0.75f, 1}, {1, 0.6f, 0.6f, 0.2f}, 0.6f},
    };
    for (const Case& c : cases) {
        ParticleSystem* system = nullptr;
        AlphaAnimatedParticles& adapter = Make<AlphaAnimatedParticles>(system);
        EXPECT_EQ(adapter.ParticleEffect(), system);
        std::vector<GradientAlphaKey> keys;
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            keys.push_back({i == 0 ? 1.0f : 0.2f, c.times[i]});
        }
        Gradient gradient;
        gradient.SetKeys({{Color(0, 0, 1, 1), 0}}, keys);
        // Set to Fixed so that the change to Blend made by the write can be seen.
        gradient.mode = Gradient::Mode::Fixed;
        system->colorOverLifetime.color = ParticleSystem::MinMaxGradient(gradient);
        // The 0.9 differs from every key, so a read that took alpha from the constant colour would
        // fail.
        system->colorOverLifetime.color.color = Color(0.1f, 0.2f, 0.3f, 0.9f);

        EXPECT_EQ(adapter.GetColor(), Color(0.1f, 0.2f, 0.3f, 0.2f))
            << "red, green and blue from the constant colour, alpha from the second key";
        adapter.SetColor(Color(1, 1, 1, 0.6f));
        const Gradient& after = system->colorOverLifetime.color.gradient;
        ASSERT_EQ(after.alphaKeys().size(), c.times.size());
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            EXPECT_EQ(after.alphaKeys()[i].alpha, c.alphasAfter[i]) << c.times.size() << " keys, key " << i;
            EXPECT_EQ(after.alphaKeys()[i].time, c.times[i]);
        }
        EXPECT_EQ(after.mode, Gradient::Mode::Blend);
        EXPECT_EQ(after.colorKeys()[0].color, Color(0, 0, 1, 1));
        EXPECT_EQ(system->colorOverLifetime.color.color, Color(0.1f, 0.2f, 0.3f, 0.9f)) << "rgb are ignored";
        EXPECT_EQ(adapter.GetColor().a, c.readAfter);
    }
}

TEST_F(RenderableTest, ParticlesWithTooFewAlphaKeysReadWhatTheyShow) {
    ParticleSystem* system = nullptr;
    AlphaAnimatedParticles& adapter = Make<AlphaAnimatedParticles>(system);
    Gradient one;
    // A single key is both first and last, so it can be read but no write reaches it.
    one.SetKeys({}, {{0.4f, 0.5f}});
    system->colorOverLifetime.color.gradient = one;
    EXPECT_EQ(adapter.GetColor().a, 0.4f);
    adapter.SetColor(Color(1, 1, 1, 0));
    EXPECT_EQ(system->colorOverLifetime.color.gradient.alphaKeys()[0].alpha, 0.4f);
    Gradient none;
    none.SetKeys({}, {});
    system->colorOverLifetime.color.gradient = none;
    // Without any alpha key the gradient reads as fully opaque.
    EXPECT_EQ(adapter.GetColor().a, 1);
}

TEST_F(RenderableTest, UiTextImageAndMeshLookTheirComponentUpAgainOnceItIsGone) {
    // Adds a component and its adapter, reads through the adapter, replaces the component and tells whether the
    // adapter found the new one.
    auto check = []<class Adapter, class Adapted>(Engine& engine) {
        SceneObject& object = engine.GetScene().CreateObject("Visible");
        // The adapter comes before its component here, so the read and the write below must cope
        // with finding nothing.
        Adapter* adapter = object.AddComponent<Adapter>();
        EXPECT_EQ(adapter->GetColor(), Color::clear()) << "no component yet";
        adapter->SetColor(Color(1, 0, 0, 1));
        Adapted* first = object.AddComponent<Adapted>();
        // The earlier failed lookups are not remembered, so the component added later is found.
        // This holds for all six adapters.
        EXPECT_EQ(adapter->Target(), first) << "looked up on first use and kept";
        // Destroyed at once, not at the end of a frame, so the kept reference is already stale
        // when the second component arrives.
        engine.DestroyImmediate(*first);
        Adapted* second = object.AddComponent<Adapted>();
        Adapted* now = adapter->Target();
        // Whichever way an adapter behaves, it must never hand out the destroyed component.
        EXPECT_TRUE(now == nullptr || now == second);
        adapter->SetColor(Color(0, 1, 0, 1)); // never writes into the destroyed component
        return now == second;
    };
    // The types cannot be deduced from the engine argument, so the call operator is named
    // explicitly. The extra parentheses stop the macro from splitting at the comma.
    EXPECT_TRUE((check.operator()<AlphaAnimatedImage, Image>(engine)));
    EXPECT_TRUE((check.operator()<AlphaAnimatedCaptionUi, Text>(engine)));
    EXPECT_TRUE((check.operator()<AlphaAnimatedMesh, MeshRenderer>(engine)));
    // These three keep to the first component they found. Once it is gone their target is null,
    // and the replacement is not picked up.
    EXPECT_FALSE((check.operator()<AlphaAnimatedSprite, SpriteRenderer>(engine)));
    EXPECT_FALSE((check.operator()<AlphaAnimatedCaption, TextMesh>(engine)));
    EXPECT_FALSE((check.operator()<AlphaAnimatedParticles, ParticleSystem>(engine)));
}

TEST_F(RenderableTest, ComponentSetInTheFieldIsUsedInsteadOfTheOwnObjects) {
    Text* own = nullptr;
    AlphaAnimatedCaptionUi& adapter = Make<AlphaAnimatedCaptionUi>(own);
    SceneObject& elsewhere = engine.GetScene().CreateObject("Elsewhere");
    Text* chosen = elsewhere.AddComponent<Text>();
    // Set before the adapter is first used, so the text on its own object is never looked up and
    // keeps its white.
    adapter.textMesh = chosen;
    adapter.SetColor(Color(0, 0, 0, 0.5f));
    EXPECT_EQ(chosen->color, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(own->color, Color::white());
}

} // namespace
} // namespace powder
