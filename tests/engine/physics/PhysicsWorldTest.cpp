#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace powder {
namespace {

using testing::MakeBox;
using testing::MakeSphere;
using testing::Steps;

/// Keeps the points of the first and of the latest contact callback, and counts the callbacks.
class ContactLog : public Behaviour {
public:
    std::vector<ContactPoint> first;
    std::vector<ContactPoint> last;
    int calls = 0;
    void OnCollisionEnter(const Collision& c) override {
        first.assign(c.contacts.begin(), c.contacts.end());
        Note(c);
    }
    void OnCollisionStay(const Collision& c) override { Note(c); }

private:
    void Note(const Collision& c) {
        last.assign(c.contacts.begin(), c.contacts.end());
        ++calls;
    }
};

struct SphereBoxCase {
    const char* name;
    /// The sphere's centre, in the frame of a unit box centred on its object.
    Vector3 centre;
    /// The box's turn about Y, in degrees.
    float turn;
    /// Whether the sphere moves and the box stands still, or the other way round.
    bool sphereMoves;
};

/// Bullet's box: its core, shrunk by the collision margin, with the margin around it, so its edges and corners
/// are rounded by the margin.
constexpr float boxMargin = 0.04f;

// The dedicated sphere-box test that the world registers: a sphere just into a unit box on a face, on an edge
// and on a corner, from either side of the pair, also with the box turned. Each contact is the one of the
// margin-rounded box, and it holds while the sphere is held there.
TEST(PhysicsWorld, SphereBoxContactsOnFaceEdgeAndCorner) {
    const float radius = 0.25f;
    const float overlap = 0.01f;
    const float core = 0.5f - boxMargin;
    // Out from the core's edge or corner by the margin and the radius, less the overlap.
    const float reach = boxMargin + radius - overlap;
    const float s2 = reach / std::sqrt(2.0f);
    const float s3 = reach / std::sqrt(3.0f);
    const SphereBoxCase cases[] = {
        {"face", Vector3(0.1f, 0.5f + radius - overlap, -0.2f), 0, true},
        {"face of a turned box", Vector3(0.1f, 0.5f + radius - overlap, -0.2f), 30, true},
        {"side face", Vector3(-0.5f - radius + overlap, 0.2f, 0.3f), 0, true},
        {"edge", Vector3(core + s2, core + s2, 0.1f), 0, true},
        {"edge of a turned box", Vector3(0.2f, core + s2, -core - s2), 45, true},
        {"corner", Vector3(core + s3, core + s3, core + s3), 0, true},
        {"corner below", Vector3(-core - s3, -core - s3, core + s3), 60, true},
        {"box moving onto a sphere, face", Vector3(0, 0.5f + radius - overlap, 0), 0, false},
        {"box moving onto a sphere, edge", Vector3(core + s2, core + s2, 0), 0, false},
        {"box moving onto a sphere, corner", Vector3(core + s3, core + s3, core + s3), 20, false},
    };
    for (const SphereBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        const Quaternion turn = Quaternion::Euler(0, c.turn, 0);
        const Vector3 boxCentre(1, 2, 3);
        // The nearest point of the core, and the way out of it towards the sphere.
        const Vector3 nearest(std::clamp(c.centre.x, -core, core), std::clamp(c.centre.y, -core, core),
                              std::clamp(c.centre.z, -core, core));
        const Vector3 normal = turn * (c.centre - nearest).normalized();
        const Vector3 surface = boxCentre + turn * nearest + normal * boxMargin;
        SceneObject& box = MakeBox(engine, "Box", boxCentre, Vector3(1, 1, 1));
        box.GetTransform().SetRotation(turn);
        SceneObject& sphere = MakeSphere(engine, "Sphere", boxCentre + turn * c.centre, radius, c.sphereMoves);
        SceneObject& moving = c.sphereMoves ? sphere : box;
        if (!c.sphereMoves) {
            moving.AddComponent<Rigidbody>();
        }
        // Held where it is, so that the contact is read as placed.
        moving.GetComponent<Rigidbody>()->SetIsKinematic(true);
        auto* sphereLog = sphere.AddComponent<ContactLog>();
        auto* boxLog = box.AddComponent<ContactLog>();
        Steps(engine, 10);

        ASSERT_EQ(sphereLog->calls, 10);
        ASSERT_EQ(boxLog->calls, 10);
        ASSERT_FALSE(sphereLog->first.empty());
        ASSERT_EQ(sphereLog->first.size(), boxLog->first.size());
        // Halfway between the sphere's deepest point and the box's surface.
        const Vector3 expectedPoint = surface - normal * (overlap * 0.5f);
        for (std::size_t i = 0; i < sphereLog->first.size(); ++i) {
            const ContactPoint& p = sphereLog->first[i];
            EXPECT_NEAR(Vector3::Distance(p.normal, normal), 0, 1e-3f);
            EXPECT_NEAR(Vector3::Distance(p.point, expectedPoint), 0, 1e-3f);
            EXPECT_NEAR(p.separation, -overlap, 1e-3f);
            EXPECT_EQ(p.thisCollider, sphere.GetComponent<Collider>());
            EXPECT_EQ(p.otherCollider, box.GetComponent<Collider>());
            // The box sees the same point with the normal turned round.
            const ContactPoint& q = boxLog->first[i];
            EXPECT_NEAR(Vector3::Distance(q.normal, -normal), 0, 1e-3f);
            EXPECT_NEAR(Vector3::Distance(q.point, p.point), 0, 1e-5f);
            EXPECT_EQ(q.thisCollider, box.GetComponent<Collider>());
        }
        // Held still, the contact stays where it began.
        ASSERT_FALSE(sphereLog->last.empty());
        EXPECT_NEAR(Vector3::Distance(sphereLog->last[0].point, sphereLog->first[0].point), 0, 1e-4f);
        EXPECT_NEAR(sphereLog->last[0].separation, sphereLog->first[0].separation, 1e-4f);
    }
}

// A sphere dropped onto a box's face comes to rest on it, one radius above, and stays.
TEST(PhysicsWorld, SphereDroppedOnABoxFaceComesToRest) {
    Engine engine;
    MakeBox(engine, "Box", Vector3(0, 0, 0), Vector3(1, 1, 1));
    SceneObject& sphere = MakeSphere(engine, "Sphere", Vector3(0.3f, 1, -0.3f), 0.05f);
    auto* log = sphere.AddComponent<ContactLog>();
    Steps(engine, 80);
    EXPECT_NEAR(Vector3::Distance(sphere.GetTransform().Position(), Vector3(0.3f, 0.55f, -0.3f)), 0, 0.005f);
    ASSERT_FALSE(log->last.empty());
    EXPECT_GT(log->last[0].normal.y, 0.999f);
}

/// Grains 0.1 apart on one layer above a box: every grain's bounds meet its neighbours'.
void MakeGrainCarpet(Engine& engine, int side, float height) {
    MakeBox(engine, "Ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    for (int i = 0; i < side * side; ++i) {
        const Vector3 at(static_cast<float>(i % side) * 0.1f, height, static_cast<float>(i / side) * 0.1f);
        MakeSphere(engine, "Grain", at, 0.05f).SetLayer(8);
    }
}

// With grains on a layer that ignores itself, the broadphase holds one pair per grain (with the ground) and
// never a grain-grain pair, whether they fall, land or rest; with the layers colliding the same carpet makes
// many more.
TEST(PhysicsWorld, BroadphaseNeverBuildsPairsOfGrainsWhoseLayerIgnoresItself) {
    const int side = 12;
    for (const float height : {0.05f, 0.3f}) {
        SCOPED_TRACE(height);
        Engine engine;
        const Engine::Scope use(engine);
        Physics::IgnoreLayerCollision(8, 8);
        MakeGrainCarpet(engine, side, height);
        std::size_t most = 0;
        for (int i = 0; i < 60; ++i) {
            Steps(engine, 1);
            most = std::max(most, Physics::World().BroadphasePairCount());
        }
        EXPECT_EQ(most, static_cast<std::size_t>(side * side));
        EXPECT_EQ(Physics::World().LastStep().touching, static_cast<std::size_t>(side * side));
    }
    Engine engine;
    const Engine::Scope use(engine);
    Physics::IgnoreLayerCollision(8, 8, false);
    MakeGrainCarpet(engine, side, 0.05f);
    Steps(engine, 1);
    EXPECT_GT(Physics::World().BroadphasePairCount(), static_cast<std::size_t>(2 * side * side));
}

// The bundled settings are what keeps the field's grains apart.
TEST(PhysicsWorld, BundledSettingsLeaveNoGrainPairsInTheBroadphase) {
    Engine engine;
    const Engine::Scope use(engine);
    engine.SetAssetsRoot(POWDER_ASSETS_DIR);
    MakeGrainCarpet(engine, 10, 0.05f);
    Steps(engine, 5);
    EXPECT_EQ(Physics::World().BroadphasePairCount(), 100u);
}

} // namespace
} // namespace powder

namespace powder {
namespace {

// A world is made from a definition alone: its defaults, or what the caller filled in.
TEST(PhysicsWorld, IsMadeFromADefinitionWithDefaults) {
    const PhysicsWorld plain;
    EXPECT_EQ(plain.Gravity(), Vector3(0, -9.81f, 0));
    EXPECT_TRUE(plain.queriesHitTriggers);
    EXPECT_TRUE(plain.parkRestingGrains);
    EXPECT_TRUE(plain.integrateFallingGrains);
    for (int a = 0; a < Physics::layerCount; ++a) {
        for (int b = 0; b < Physics::layerCount; ++b) {
            EXPECT_TRUE(plain.LayersCollide(a, b));
        }
    }

    PhysicsDefinition definition;
    definition.gravity = Vector3(0, -3, 1);
    definition.queriesHitTriggers = false;
    definition.ignoredLayerPairs = {Vector2Int(8, 8), Vector2Int(2, 5)};
    definition.parkRestingGrains = false;
    definition.integrateFallingGrains = false;
    PhysicsWorld world(definition);
    EXPECT_EQ(world.Gravity(), Vector3(0, -3, 1));
    EXPECT_FALSE(world.queriesHitTriggers);
    EXPECT_FALSE(world.parkRestingGrains);
    EXPECT_FALSE(world.integrateFallingGrains);
    EXPECT_FALSE(world.LayersCollide(8, 8));
    EXPECT_FALSE(world.LayersCollide(5, 2));
    EXPECT_TRUE(world.LayersCollide(8, 2));
    // Applying the defaults again restores every pair.
    world.Apply(PhysicsDefinition{});
    EXPECT_TRUE(world.LayersCollide(8, 8));
    EXPECT_TRUE(world.parkRestingGrains);
    EXPECT_TRUE(world.integrateFallingGrains);
}

} // namespace
} // namespace powder

namespace powder {
namespace {

// A bar turning over parked grains brings back only those it comes near: its bounds, a square around the
// turned bar, hold many more.
TEST(PhysicsWorld, ParkedGrainsComeBackOnlyNearAMovedBox) {
    Engine engine;
    const Engine::Scope use(engine);
    Physics::IgnoreLayerCollision(8, 8);
    MakeGrainCarpet(engine, 30, 0.05f);
    SceneObject& bar = MakeBox(engine, "Bar", Vector3(1.45f, 0.1f, 1.45f), Vector3(2, 0.2f, 0.1f));
    bar.GetTransform().SetRotation(Quaternion::Euler(0, 45, 0));
    Steps(engine, 2);
    for (Rigidbody* body : engine.FindObjectsOfType<Rigidbody>()) {
        body->Sleep();
    }
    Steps(engine, 2);
    PhysicsWorld& world = Physics::World();
    ASSERT_EQ(world.ParkedBodyCount(), 900u);
    // A small turn: its bounds stay a square of about 1.5 by 1.5, some 225 grains.
    bar.GetTransform().SetRotation(Quaternion::Euler(0, 47, 0));
    Steps(engine, 1);
    const std::size_t back = 900 - world.ParkedBodyCount();
    EXPECT_GT(back, 20u);
    EXPECT_LT(back, 120u);
    // Those that came back lie near the bar.
    for (Rigidbody* body : engine.FindObjectsOfType<Rigidbody>()) {
        if (!body->IsSleeping()) {
            const Vector3 local =
                Quaternion::Euler(0, 47, 0).Inverse() * (body->GetTransform().Position() - Vector3(1.45f, 0.1f, 1.45f));
            EXPECT_LT(std::fabs(local.z), 0.2f) << local.x << " " << local.z;
        }
    }
}

// A grain parked on the ground and in a trigger zone, then grown, shrunk or given a new radius, is resized (or,
// for a new radius, built again) and comes back into Bullet's world: its pairs touch again after the next step and
// go on as stays, as an awake grain's do, unless it no longer reaches the ground.
TEST(PhysicsWorld, ParkedGrainsKeepTheirContactsThroughScaleChangesThatStillTouch) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> change;
        std::vector<std::string> changes;
    };
    const std::vector<std::string> goesOn{"CollisionEnter:Ground", "TriggerEnter:Zone"};
    const Case cases[] = {
        {"scaled up", [](SceneObject& b) { b.GetTransform().SetLocalScale(Vector3(1.2f, 1.2f, 1.2f)); }, goesOn},
        {"scaled down a little", [](SceneObject& b) { b.GetTransform().SetLocalScale(Vector3(0.99f, 0.99f, 0.99f)); },
         goesOn},
        {"radius grown", [](SceneObject& b) { b.GetComponent<SphereCollider>()->SetRadius(0.6f); }, goesOn},
        {"shrunk clear of the ground",
         [](SceneObject& b) { b.GetTransform().SetLocalScale(Vector3(0.2f, 0.2f, 0.2f)); },
         {"CollisionEnter:Ground", "TriggerEnter:Zone", "CollisionExit:Ground"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
        MakeBox(engine, "Zone", Vector3(0, 1, 0), Vector3(3, 3, 3), true);
        SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 1, 0), 0.5f);
        auto* log = ball.AddComponent<testing::ContactRecorder>();
        Steps(engine, 10);
        ball.GetComponent<Rigidbody>()->Sleep();
        Steps(engine, 2);
        PhysicsWorld& world = engine.Physics();
        ASSERT_EQ(world.ParkedBodyCount(), 1u);
        ASSERT_EQ(log->Changes(), goesOn);
        c.change(ball);
        const int stays = log->Count("CollisionStay");
        Steps(engine, 1);
        EXPECT_EQ(world.ParkedBodyCount(), 0u);
        EXPECT_EQ(log->Changes(), c.changes);
        EXPECT_EQ(log->Count("CollisionStay"), stays + (c.changes == goesOn ? 1 : 0));
        EXPECT_EQ(log->Count("TriggerExit"), 0);
    }
}

// A grain that grows and shrinks step by step on the ground, as a burning one does, rests on it at each size:
// pushed up as it grows, settling as it shrinks (no contact point is kept on its old surface), its contact with
// the ground one that goes on throughout, whichever path the world gives grains.
TEST(PhysicsWorld, AGrainThatGrowsAndShrinksRestsOnTheGroundAtEachSize) {
    for (const bool grainPaths : {false, true}) {
        SCOPED_TRACE(grainPaths ? "grain paths" : "Bullet bodies");
        Engine engine;
        const Engine::Scope use(engine);
        Physics::World().parkRestingGrains = grainPaths;
        Physics::World().integrateFallingGrains = grainPaths;
        MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
        SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 1, 0), 0.5f);
        auto* log = ball.AddComponent<testing::ContactRecorder>();
        Steps(engine, 60);
        ASSERT_NEAR(ball.GetTransform().Position().y, 1.0f, 0.02f);
        for (const float scale : {1.6f, 0.2f, 1.0f}) {
            const float from = ball.GetTransform().LocalScale().x;
            for (int i = 1; i <= 20; ++i) {
                const float s = from + (scale - from) * static_cast<float>(i) / 20;
                ball.GetTransform().SetLocalScale(Vector3(s, s, s));
                Steps(engine, 1);
            }
            Steps(engine, 40);
            EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f + 0.5f * scale, 0.02f) << "at scale " << scale;
        }
        EXPECT_EQ(log->Changes(), std::vector<std::string>{"CollisionEnter:Ground"});
    }
}

} // namespace
} // namespace powder

namespace powder {
namespace {

/// Hands Bullet its memory from one block, upwards or downwards, so that a test can lay out the same run's
/// objects in the opposite order of addresses. Blocks from before it was put in place go back to the C heap.
class BulletMemory {
public:
    explicit BulletMemory(bool downwards) : block(new std::byte[size]), downwards(downwards) {
        current = this;
        btAlignedAllocSetCustom(&Allocate, &Free);
    }
    ~BulletMemory() {
        btAlignedAllocSetCustom(nullptr, nullptr);
        current = nullptr;
    }
    BulletMemory(const BulletMemory&) = delete;
    BulletMemory& operator=(const BulletMemory&) = delete;

private:
    static constexpr std::size_t size = std::size_t{256} << 20;

    static void* Allocate(std::size_t bytes) {
        BulletMemory& m = *current;
        bytes = (bytes + 15) & ~std::size_t{15};
        if (m.used + bytes > size) {
            ADD_FAILURE() << "Bullet asked for more than the test's block";
            return std::malloc(bytes);
        }
        m.used += bytes;
        return m.downwards ? m.block.get() + size - m.used : m.block.get() + m.used - bytes;
    }
    static void Free(void* memory) {
        const auto* at = static_cast<const std::byte*>(memory);
        if (at < current->block.get() || at >= current->block.get() + size) {
            std::free(memory);
        }
    }

    static inline BulletMemory* current = nullptr;
    std::unique_ptr<std::byte[]> block;
    bool downwards;
    std::size_t used = 0;
};

/// Writes each callback into one log shared by every ball, in the order they come.
class SharedLog final : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void OnCollisionEnter(const Collision& c) override { Note("Enter", c); }
    void OnCollisionStay(const Collision& c) override { Note("Stay", c); }
    void OnCollisionExit(const Collision& c) override { Note("Exit", c); }

private:
    void Note(const char* hook, const Collision& c) {
        log->push_back(GetSceneObject().Name() + " " + hook + " " + c.GetSceneObject().Name());
    }
};

struct PitRun {
    std::vector<std::string> log;
    std::vector<Vector3> positions;
};

/// Balls rain into a walled pit and pile up: many pairs begin in one step, and the pile's contacts stay.
PitRun RainIntoAPit(bool downwards, bool grainPaths) {
    BulletMemory memory(downwards);
    PitRun run;
    {
        Engine engine;
        const Engine::Scope use(engine);
        Physics::World().parkRestingGrains = grainPaths;
        Physics::World().integrateFallingGrains = grainPaths;
        MakeBox(engine, "Floor", Vector3(0, -0.5f, 0), Vector3(4, 1, 4));
        for (int side = 0; side < 4; ++side) {
            const float at = side < 2 ? -1.6f : 1.6f;
            const bool alongX = side % 2 == 0;
            MakeBox(engine, "Wall" + std::to_string(side), alongX ? Vector3(at, 1, 0) : Vector3(0, 1, at),
                    alongX ? Vector3(0.2f, 2, 3) : Vector3(3, 2, 0.2f));
        }
        std::vector<SceneObject*> balls;
        for (int i = 0; i < 80; ++i) {
            const Vector3 at(static_cast<float>(i % 5) * 0.45f - 0.9f, 0.6f + static_cast<float>(i / 25) * 0.5f,
                             static_cast<float>((i / 5) % 5) * 0.45f - 0.9f + static_cast<float>(i % 3) * 0.05f);
            SceneObject& ball = MakeSphere(engine, "Ball" + std::to_string(i), at, 0.2f);
            ball.AddComponent<SharedLog>()->log = &run.log;
            balls.push_back(&ball);
        }
        Steps(engine, 240);
        for (const SceneObject* ball : balls) {
            run.positions.push_back(ball->GetTransform().Position());
        }
    }
    return run;
}

// Where Bullet's allocator puts things must not change the run: the same pile, with Bullet's memory laid out
// upwards and then downwards, hears the same callbacks in the same order and ends in the same places, to the bit;
// with the balls in Bullet's world throughout, and on the grain paths (parked at rest, moved by us in free fall).
TEST(PhysicsWorld, WhereBulletsMemoryLiesChangesNothing) {
    for (const bool grainPaths : {false, true}) {
        SCOPED_TRACE(grainPaths ? "grain paths" : "Bullet's bodies");
        const PitRun up = RainIntoAPit(false, grainPaths);
        const PitRun down = RainIntoAPit(true, grainPaths);
        ASSERT_GT(up.log.size(), 1000u);
        EXPECT_EQ(up.log.size(), down.log.size());
        const auto differ = std::mismatch(up.log.begin(), up.log.end(), down.log.begin(), down.log.end());
        if (differ.first != up.log.end()) {
            ADD_FAILURE() << "callback " << (differ.first - up.log.begin()) << ": " << *differ.first << " against "
                          << (differ.second != down.log.end() ? *differ.second : std::string("nothing"));
        }
        for (std::size_t i = 0; i < up.positions.size(); ++i) {
            EXPECT_EQ(up.positions[i], down.positions[i]) << "ball " << i;
        }
    }
}

} // namespace
} // namespace powder
