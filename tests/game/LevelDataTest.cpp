#include "app/AllTypes.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "game/LevelController.h"
#include "mechanisms/Door.h"
#include "powder/PowderPhysicsFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace powder {
namespace {

/// A bundled level on the bundled grain, over a ground box, wired as the game wires it.
struct BundledLevel : testing::PowderPhysicsFixture {
    explicit BundledLevel(const std::string& path) : PowderPhysicsFixture(Vector2Int(10, 10)) {
        RegisterAllTypes();
        Random::InitState(666);
        SceneObject& ground = engine.GetScene().CreateObject("Ground");
        ground.GetTransform().SetPosition(Vector3(0, -0.5f, 0));
        ground.AddComponent<BoxCollider>()->SetSize(Vector3(12, 1, 12));
        field->spawnRange = 0.6f;
        SceneObject* levelTemplate = Template(path);
        EXPECT_NE(levelTemplate, nullptr);
        level = &levelTemplate->GetComponent<LevelController>()->Duplicate(nullptr, Vector3(0, 0, 0));
        level->MainTriggerTriggered.Add([this] { ++won; });
        level->Init(field);
    }

    /// Discs every 0.2 along a straight line, as a steady drag lays them.
    void Draw(Vector3 from, Vector3 to) {
        const int steps = static_cast<int>((to - from).magnitude() / 0.2f);
        for (int i = 0; i <= steps; ++i) {
            field->SpawnRangePowderInPoint(Vector3::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        }
    }

    /// Detonates and runs up to `seconds` of frames; whether the level's main triggers fired.
    bool Burn(float seconds) {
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
    opened.field->SpawnRangePowderInPoint(Vector3(2.5f, 0, -2));
    opened.Frames(90);
    Door* door = opened.level->GetSceneObject().GetComponentInChildren<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->isOpen) << "grains on the plate press it";
    opened.Draw(Vector3(0, 0, -2.6f), Vector3(0, 0, 3));
    opened.Frames(30);
    EXPECT_TRUE(opened.Burn(10));
}

} // namespace
} // namespace powder
