#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/physics/Collision.h"
#include "engine/render/ModelRenderer.h"
#include "engine/runtime/Engine.h"
#include "looks/ArtMeshes.h"
#include "looks/DetonatorLook.h"
#include "looks/JumperLook.h"
#include "looks/KeyLook.h"
#include "looks/LooksTypes.h"
#include "looks/PlateLook.h"
#include "looks/RocketLook.h"
#include "looks/WaterLook.h"
#include "mechanisms/Detonator.h"
#include "mechanisms/Key.h"
#include "mechanisms/PressurePlate.h"
#include "mechanisms/RocketJumper.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace powder {
namespace {

constexpr float frame = 1.0f / 60.0f;

struct Stage {
    Engine engine;
    Engine::Scope use{engine};

    Stage() { RegisterLooksTypes(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(frame);
        }
    }
};

/// The part of `object`'s model drawn with `mesh`; fails when there is none.
const ModelRenderer::Part& PartOf(const SceneObject& object, const std::shared_ptr<const Mesh>& mesh) {
    static const ModelRenderer::Part none;
    const ModelRenderer* model = object.GetComponent<ModelRenderer>();
    if (model != nullptr) {
        for (const ModelRenderer::Part& part : model->parts) {
            if (part.mesh == mesh) {
                return part;
            }
        }
    }
    ADD_FAILURE() << "no such part on the object";
    return none;
}

TEST(PlateLook, ThePadSinksWhileThePlateIsPressedAndRisesWhenItsWeightGoes) {
    for (const bool inverted : {false, true}) {
        Stage s;
        SceneObject& object = s.engine.GetScene().CreateObject("Plate");
        PressurePlate& plate = *object.AddComponent<PressurePlate>();
        plate.invers = inverted;
        // Nothing on it (an inverted plate takes its weight to be there until told otherwise).
        plate.activated = inverted;
        const PlateLook& look = *object.AddComponent<PlateLook>();
        s.Frames(2);
        const float raised = PartOf(object, ArtMeshes::PlatePad()).position.y;
        EXPECT_FLOAT_EQ(look.Down(), 0.0f);
        // Weighed down: pressed whichever way the plate reports it.
        plate.activated = !inverted;
        ASSERT_TRUE(plate.Pressed());
        s.Frames(1);
        EXPECT_GT(look.Down(), 0.0f);
        EXPECT_LT(look.Down(), 1.0f) << "it sinks over a few frames, not at once";
        s.Frames(20);
        EXPECT_FLOAT_EQ(look.Down(), 1.0f);
        EXPECT_NEAR(PartOf(object, ArtMeshes::PlatePad()).position.y, raised - PlateLook::sink, 1e-5f);
        plate.activated = inverted;
        s.Frames(20);
        EXPECT_FLOAT_EQ(PartOf(object, ArtMeshes::PlatePad()).position.y, raised);
        // Its mark says which kind it is.
        PartOf(object, inverted ? ArtMeshes::PlateRing() : ArtMeshes::PlateDot());
    }
}

TEST(RocketLook, ARocketWhoseBodyLiftsMovesUpTheScreenFromItsFirstFrameOfFlightAndKeepsGoing) {
    Stage s;
    SceneObject& object = s.engine.GetScene().CreateObject("Rocket");
    object.SetActive(false);
    SceneObject& body = s.engine.GetScene().CreateObject("Body");
    body.GetTransform().SetParent(&object.GetTransform());
    body.GetTransform().SetLocalPosition(Vector3(0.0f, 0.5f, 0.0f));
    object.AddComponent<RocketLook>();
    object.SetActive(true);
    s.Frames(3);
    const Vector3 resting = PartOf(object, ArtMeshes::Rocket()).position;
    EXPECT_FALSE(PartOf(object, ArtMeshes::Flame()).visible);
    // The animator's first step lifts the body a hair: the look already shows it off its pad, aflame.
    body.GetTransform().SetLocalPosition(Vector3(0.0f, 0.5001f, 0.0f));
    s.Frames(1);
    const Vector3 lifted = PartOf(object, ArtMeshes::Rocket()).position;
    EXPECT_GT(lifted.z - resting.z, 0.05f) << "up the screen";
    EXPECT_GT(lifted.y, resting.y);
    EXPECT_TRUE(PartOf(object, ArtMeshes::Flame()).visible);
    body.GetTransform().SetLocalPosition(Vector3(0.0f, 3.0f, 0.0f));
    s.Frames(1);
    const ModelRenderer::Part& high = PartOf(object, ArtMeshes::Rocket());
    EXPECT_GT(high.position.z, lifted.z + 2.0f);
    EXPECT_GT(high.scale.x, 1.2f) << "nearer the camera, larger";
}

TEST(JumperLook, TheRocketRidesAnArcHighestHalfWayAndAimsAlongIt) {
    Stage s;
    SceneObject& root = s.engine.GetScene().CreateObject("Jumper");
    root.SetActive(false);
    auto child = [&](const char* name, Vector3 at) -> SceneObject& {
        SceneObject& o = s.engine.GetScene().CreateObject(name);
        o.GetTransform().SetParent(&root.GetTransform());
        o.GetTransform().SetLocalPosition(at);
        return o;
    };
    SceneObject& start = child("Start", Vector3(0.0f, 0.5f, 0.0f));
    SceneObject& end = child("End", Vector3(0.0f, 0.5f, 4.0f));
    SceneObject& rocket = child("Rocket", Vector3(0.0f, 0.5f, 0.0f));
    RocketJumper& jumper = *root.AddComponent<RocketJumper>();
    jumper.startPoint = Ref<Transform>(&start.GetTransform());
    jumper.endPoint = Ref<Transform>(&end.GetTransform());
    jumper.rocket = Ref<Transform>(&rocket.GetTransform());
    const JumperLook& look = *rocket.AddComponent<JumperLook>();
    root.SetActive(true);
    s.Frames(2);
    EXPECT_NEAR(look.Lift(), 0.0f, 1e-5f) << "waiting on its pad";
    ASSERT_NE(look.Trail(), nullptr);
    EXPECT_EQ(look.Trail()->particleCount(), 0) << "no trail while it waits";
    // Aimed from its start to its end while it waits: the mesh's nose (+Z) along the jump.
    // As drawn: the object's turn (its jumper may turn it) and the part's.
    auto nose = [&] {
        return rocket.GetTransform().Rotation() * (PartOf(rocket, ArtMeshes::Jumper()).rotation * Vector3::forward());
    };
    EXPECT_NEAR(nose().z, 1.0f, 1e-3f);
    const float lifts[] = {0.25f, 0.5f, 0.75f};
    float measured[3] = {};
    for (int i = 0; i < 3; ++i) {
        rocket.GetTransform().SetPosition(Vector3(0.0f, 0.5f, 4.0f * lifts[i]));
        rocket.GetComponent<JumperLook>()->LateUpdate();
        measured[i] = look.Lift();
    }
    EXPECT_NEAR(measured[1], JumperLook::arcPerLength * 4.0f, 1e-4f);
    EXPECT_NEAR(measured[0], measured[2], 1e-4f);
    EXPECT_LT(measured[0], measured[1]);
    EXPECT_GT(look.Trail()->particleCount(), 0) << "a trail while it flies";
    // Past the top it points down the arc.
    EXPECT_LT(nose().y, 0.0f);
}

TEST(DetonatorLook, ItPulsesUntilItIsLitThenItsButtonSinksAndGlows) {
    Stage s;
    AnimatorController controller;
    controller.parameters.push_back(AnimatorControllerParameter{"Activated", false, false});
    SceneObject& object = s.engine.GetScene().CreateObject("Detonator");
    Animator& animator = *object.AddComponent<Animator>();
    animator.controller = &controller;
    object.AddComponent<Detonator>()->animator = &animator;
    object.AddComponent<DetonatorLook>();
    // The pulse spreads and fades over its period, again and again.
    float smallest = 10.0f;
    float largest = 0.0f;
    for (int i = 0; i < 90; ++i) {
        s.Frames(1);
        const ModelRenderer::Part& pulse = PartOf(object, ArtMeshes::ThinRing());
        EXPECT_TRUE(pulse.visible);
        smallest = std::min(smallest, pulse.scale.x);
        largest = std::max(largest, pulse.scale.x);
    }
    EXPECT_LT(smallest, 0.6f);
    EXPECT_GT(largest, 0.9f);
    const float raised = PartOf(object, ArtMeshes::Button()).position.y;
    animator.SetBool("Activated", true);
    s.Frames(1);
    EXPECT_FALSE(PartOf(object, ArtMeshes::ThinRing()).visible) << "no more invitation";
    EXPECT_LT(PartOf(object, ArtMeshes::Button()).position.y, raised);
    EXPECT_TRUE(PartOf(object, ArtMeshes::FlatDisc()).visible) << "its flash";
    s.Frames(30);
    EXPECT_FALSE(PartOf(object, ArtMeshes::FlatDisc()).visible) << "one flash, gone";
}

TEST(KeyLook, ACollectedKeyLeavesTheFieldAndFliesToItsSlotWhereItStays) {
    Stage s;
    AnimatorController controller;
    controller.parameters.push_back(AnimatorControllerParameter{"Collected", false, false});
    SceneObject& object = s.engine.GetScene().CreateObject("Key");
    object.GetTransform().SetPosition(Vector3(2.0f, 0.0f, -1.0f));
    Animator& animator = *object.AddComponent<Animator>();
    animator.controller = &controller;
    object.AddComponent<Key>()->animator = &animator;
    const KeyLook& look = *object.AddComponent<KeyLook>();
    s.Frames(10);
    EXPECT_FALSE(look.Collected());
    EXPECT_EQ(look.Icon(), nullptr);
    EXPECT_TRUE(PartOf(object, ArtMeshes::Key()).visible);
    animator.SetBool("Collected", true);
    s.Frames(1);
    ASSERT_TRUE(look.Collected());
    ASSERT_NE(look.Icon(), nullptr);
    EXPECT_FALSE(PartOf(object, ArtMeshes::Key()).visible) << "off the field: it is the picture now";
    EXPECT_EQ(look.Icon()->texture, "@key");
    s.Frames(static_cast<int>(KeyLook::flightTime / frame) + 2);
    EXPECT_NEAR(look.Icon()->position.x, KeyLook::slot.x, 1e-4f);
    EXPECT_NEAR(look.Icon()->position.y, KeyLook::slot.y, 1e-4f);
    EXPECT_NEAR(look.Icon()->size.x, KeyLook::slotSize, 1e-4f);
    s.Frames(60);
    EXPECT_NEAR(look.Icon()->position.x, KeyLook::slot.x, 1e-4f) << "it stays in its slot";
}

TEST(WaterLook, EveryGrainTheWaterPutsOutGoesUpInAPuffOfSteamWhereItTouched) {
    Stage s;
    SceneObject& water = s.engine.GetScene().CreateObject("Water");
    WaterLook& look = *water.AddComponent<WaterLook>();
    SceneObject& grain = s.engine.GetScene().CreateObject("Grain");
    grain.GetTransform().SetPosition(Vector3(1.5f, 0.1f, -2.0f));
    ASSERT_NE(look.Steam(), nullptr);
    EXPECT_EQ(look.Steam()->particleCount(), 0);
    Collision contact;
    contact.sceneObject = &grain;
    contact.transform = &grain.GetTransform();
    look.OnCollisionEnter(contact);
    look.OnCollisionEnter(contact);
    EXPECT_EQ(look.Steam()->particleCount(), 2 * WaterLook::puff);
    // It rises and is gone within its life.
    s.Frames(60);
    EXPECT_EQ(look.Steam()->particleCount(), 0);
}

} // namespace
} // namespace powder
