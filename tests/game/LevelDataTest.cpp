#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "game/GameTypes.h"
#include "game/LevelController.h"
#include "mechanisms/Door.h"
#include "mechanisms/PowderMover.h"
#include "mechanisms/RocketJumper.h"
#include "powder/PowderAdditionalSpace.h"
#include "tests/mechanisms/MechanismAssets.h"
#include "tests/mechanisms/PowderPhysicsFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace powder {
namespace {

/// A bundled level on the bundled grain, over a ground box, wired as the game wires it.
struct BundledLevel : testing::PowderPhysicsFixture {
    explicit BundledLevel(const std::string& path) : PowderPhysicsFixture(Vector2Int(10, 10)) {
        testing::RegisterTypesThroughMechanisms();
        RegisterGameTypes();
        Random::InitState(666);
        SceneObject& ground = engine.GetScene().CreateObject("Ground");
        ground.GetTransform().SetPosition(Vector3(0, -0.5f, 0));
        ground.AddComponent<BoxCollider>()->SetSize(Vector3(12, 1, 12));
        field->spawnRange = 0.6f;
        SceneObject* levelTemplate = Template(path);
        EXPECT_NE(levelTemplate, nullptr);
        level = &levelTemplate->GetComponent<LevelController>()->Duplicate(nullptr, Vector3(0, 0, 0));
        level->MainTriggerTriggered.AddForever([this] { ++won; });
        // The game registers the level's carried-powder spaces with its field.
        level->CreatedPowderSpaces.AddForever([this](const LevelController::PowderSpaces& spaces) {
            for (const auto& space : spaces) {
                field->AddPowderAdditionalSpace(space);
            }
        });
        level->Init(field);
    }

    /// Discs every 0.2 along a straight line, as a steady drag lays them.
    void Draw(Vector3 from, Vector3 to) {
        // The count is rounded down, so discs may lie slightly more than 0.2 apart: a length of
        // 1.1 gives 5 steps of 0.22 and six discs, both ends included. The ends must be at least
        // 0.2 apart, because the step count is also the divisor below.
        const int steps = static_cast<int>((to - from).magnitude() / 0.2f);
        for (int i = 0; i <= steps; ++i) {
            field->SpawnRangePowderInPoint(Vector3::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        }
    }

    /// Straight draws from point to point.
    void DrawPath(std::initializer_list<Vector3> points) {
        // The first point only sets the start, so n points give n - 1 lines and each inner corner
        // is laid twice. The pointer refers into the list's own array, which outlives the loop.
        const Vector3* previous = nullptr;
        for (const Vector3& p : points) {
            if (previous != nullptr) {
                Draw(*previous, p);
            }
            previous = &p;
        }
    }

    /// Detonates and runs up to `seconds` of frames; whether the level's main triggers fired.
    bool Burn(float seconds) {
        // Ten seconds means at most 600 frames, and the loop stops at the first win. The counter
        // is not reset, so a level already won before the call returns true without running a
        // frame.
        level->GetDetonator()->Detonate();
        for (int i = 0; i < static_cast<int>(seconds * 60) && won == 0; ++i) {
            engine.RunFrame(1.0f / 60.0f);
        }
        return won > 0;
    }

    LevelController* level = nullptr;
    int won = 0;
};

TEST(LevelData, TheTrailLevelIsWonByATrailFromTheDetonatorToTheRocket) {
    BundledLevel whole("levels/trail.json");
    whole.Draw(Vector3(-2.6f, 0, 0), Vector3(3, 0, 0));
    whole.Frames(30);
    EXPECT_TRUE(whole.Burn(10));

    BundledLevel broken("levels/trail.json");
    // The same line with its middle left out, from x = -0.5 to 0.5; the fire must not jump that
    // gap.
    broken.Draw(Vector3(-2.6f, 0, 0), Vector3(-0.5f, 0, 0));
    broken.Draw(Vector3(0.5f, 0, 0), Vector3(3, 0, 0));
    broken.Frames(30);
    EXPECT_FALSE(broken.Burn(10));
}

TEST(LevelData, TheDoorLevelBurnsThroughOnlyOnceThePlateHasOpenedTheDoor) {
    BundledLevel closed("levels/door_plate.json");
    closed.Draw(Vector3(0, 0, -2.6f), Vector3(0, 0, 3));
    closed.Frames(30);
    EXPECT_FALSE(closed.Burn(10)) << "grains on the closed door lie too high for the fire to cross";

    BundledLevel opened("levels/door_plate.json");
    // The plate is loaded before the trail is drawn, and the 90 frames give the door time to open,
    // so that the later grains do not land on it. The trail itself is the same as in the closed
    // run.
    opened.field->SpawnRangePowderInPoint(Vector3(2.5f, 0, -2));
    opened.Frames(90);
    Door* door = opened.level->GetSceneObject().GetComponentInChildren<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->isOpen) << "grains on the plate press it";
    opened.Draw(Vector3(0, 0, -2.6f), Vector3(0, 0, 3));
    opened.Frames(30);
    EXPECT_TRUE(opened.Burn(10));
}

TEST(LevelData, TheFerryCarriesPowderOnItsDeckAndItsCabinKeepsThatPowderFromBurning) {
    BundledLevel ferry("levels/ferry.json");
    PowderMover* mover = ferry.level->GetSceneObject().GetComponentInChildren<PowderMover>();
    ASSERT_NE(mover, nullptr);
    ferry.Frames(1);
    // Positions are taken relative to the ferry because it keeps moving; the discs are placed from
    // where it stands now, and the centre is read again after the 60 frames.
    const float startX = mover->GetTransform().Position().x;
    // The deck reaches 1.2 either side of the ferry's centre; the cabin covers the half east of it.
    ferry.field->SpawnRangePowderInPoint(Vector3(startX - 0.6f, 0, 0));
    ferry.field->SpawnRangePowderInPoint(Vector3(startX + 0.6f, 0, 0));
    ferry.Frames(60);
    const float centre = mover->GetTransform().Position().x;
    EXPECT_GT(centre - startX, 1.0f) << "the ferry sails on";
    int open = 0;
    int sheltered = 0;
    for (Powder* grain : mover->PowderSpace()->Powders()) {
        const float along = grain->GetTransform().Position().x - centre;
        EXPECT_GT(grain->GetTransform().Position().y, 0.15f) << "carried grains stay on the deck";
        // Grains within 0.1 of the centre are left out, since at the cabin's edge either answer
        // could be right.
        if (along < -0.1f) {
            ++open;
            EXPECT_TRUE(grain->CanBurn()) << along;
        } else if (along > 0.1f) {
            ++sheltered;
            EXPECT_FALSE(grain->CanBurn()) << along;
        }
    }
    // Without these minimum counts the loop would pass on an empty deck, having checked nothing.
    EXPECT_GT(open, 5);
    EXPECT_GT(sheltered, 5);
}

TEST(LevelData, TheGatekeepersJumperReachesTheIslandOnlyOnceTheKeyHasSlidTheGateAside) {
    BundledLevel straight("levels/gatekeeper.json");
    straight.Draw(Vector3(-2.6f, 0, -3.8f), Vector3(-0.3f, 0, -2.2f));
    straight.Frames(30);
    EXPECT_FALSE(straight.Burn(10)) << "the jumper bursts on the closed gate";
    RocketJumper* jumper = straight.level->GetSceneObject().GetComponentInChildren<RocketJumper>();
    ASSERT_NE(jumper, nullptr);
    // These two flags show why the level was lost: the fire did reach the jumper and its flight
    // ended, so the trail was not at fault.
    EXPECT_TRUE(jumper->activated);
    EXPECT_TRUE(jumper->endFly);

    BundledLevel byTheKey("levels/gatekeeper.json");
    // Four lines make a detour of about 11 units, against less than 3 for the direct trail, hence
    // the longer limit of 15 seconds below.
    byTheKey.DrawPath({Vector3(-2.6f, 0, -3.8f), Vector3(3.5f, 0, -3.8f), Vector3(3.5f, 0, -1.9f), Vector3(1, 0, -2),
                       Vector3(0.3f, 0, -2)});
    byTheKey.Frames(30);
    EXPECT_TRUE(byTheKey.Burn(15));
}

TEST(LevelData, TheTurretAimsItsJumperAtTheFarBankOnlyOnceItsPlateIsPressed) {
    // Both runs lay the same trails; only the disc on the plate differs, so it alone decides the
    // outcome.
    for (const bool pressed : {false, true}) {
        BundledLevel turret("levels/turret.json");
        if (pressed) {
            turret.field->SpawnRangePowderInPoint(Vector3(-3, 0, -1));
        }
        turret.Draw(Vector3(-3.1f, 0, -3.7f), Vector3(-0.4f, 0, -2.6f));
        // This trail is not joined to the first one, so the jumper has to carry the fire across to
        // it.
        turret.DrawPath({Vector3(3.1f, 0, 3.2f), Vector3(2.2f, 0, 3.9f), Vector3(1.5f, 0, 4.3f)});
        // The turret gets these frames to turn before the fire is lit.
        turret.Frames(180);
        // The win must match the plate exactly: false without the disc, true with it.
        EXPECT_EQ(turret.Burn(10), pressed) << (pressed ? "aimed at the bank" : "aimed at the lake");
    }
}

} // namespace
} // namespace powder
