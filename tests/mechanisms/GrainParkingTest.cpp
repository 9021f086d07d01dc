// Grains at rest leave Bullet's world and are parked by ours, and grains in free fall are moved by ours; the
// game must hear the same contacts either way. Each bundled scene is played on every grain path and with
// grains kept as Bullet's bodies throughout, and every pair's sequence of contact and trigger callbacks is
// compared step by step.
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "mechanisms/PressurePlate.h"
#include "powder/PowderController.h"
#include "routines/CoroutineUtils.h"
#include "tests/mechanisms/MechanismAssets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace powder {
namespace {

using PairLog = std::map<std::pair<int, int>, std::vector<std::string>>;

/// Notes each callback its object hears, as "step:Hook", under the pair of labels (its own, the other's).
class PairRecorder : public Behaviour {
public:
    int label = 0;
    PairLog* log = nullptr;
    const int* step = nullptr;

    void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", *c.collider, c.ContactCount()); }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", *c.collider, c.ContactCount()); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", *c.collider, 0); }
    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other, 0); }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other, 0); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other, 0); }

private:
    void Note(const char* hook, Collider& other, std::size_t points) {
        const auto* recorder = other.GetSceneObject().GetComponent<PairRecorder>();
        const int otherLabel = recorder != nullptr ? recorder->label : -1;
        (*log)[{label, otherLabel}].push_back(std::to_string(*step) + ":" + hook + (points > 0 ? "+" : ""));
    }
};

/// Which of the world's grain paths a play takes; neither is Bullet's bodies throughout.
struct GrainPath {
    bool park = false;
    bool fly = false;
};
constexpr GrainPath bulletBodies{false, false};
constexpr GrainPath parkedOnly{true, false};
constexpr GrainPath airborneOnly{false, true};
constexpr GrainPath allPaths{true, true};

/// One play of a scene: set-up, then frames of one fixed step with actions at chosen frames.
class Play {
public:
    explicit Play(GrainPath path) {
        testing::RegisterTypesThroughMechanisms();
        CoroutineUtils::useFixedUpdate = true;
        engine.SetAssetsRoot(POWDER_ASSETS_DIR);
        Physics::World().parkRestingGrains = path.park;
        Physics::World().integrateFallingGrains = path.fly;
        Random::InitState(666);
    }
    ~Play() { CoroutineUtils::useFixedUpdate = false; }

    /// Labels every object with a collider that has none yet, in scene order.
    void Label() {
        for (Collider* collider : engine.FindObjectsOfType<Collider>()) {
            SceneObject& object = collider->GetSceneObject();
            if (object.GetComponent<PairRecorder>() == nullptr) {
                auto* recorder = object.AddComponent<PairRecorder>();
                recorder->label = next++;
                recorder->log = &log;
                recorder->step = &step;
            }
        }
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            ++step;
            engine.RunFrame(engine.FixedDeltaTime());
            mostParked = std::max(mostParked, Physics::World().ParkedBodyCount());
            mostAirborne = std::max(mostAirborne, Physics::World().AirborneBodyCount());
        }
    }

    Engine engine;
    Engine::Scope use{engine};
    PairLog log;
    int step = 0;
    int next = 0;
    std::size_t mostParked = 0;
    std::size_t mostAirborne = 0;
};

/// What a play heard, kept once its engine is gone (one engine runs at a time).
struct Heard {
    GrainPath path;
    PairLog log;
    std::size_t mostParked = 0;
    std::size_t mostAirborne = 0;
};

template <class Scenario>
Heard PlayOnce(GrainPath path, Scenario scenario) {
    Play play(path);
    scenario(play);
    return Heard{path, std::move(play.log), play.mostParked, play.mostAirborne};
}

void ExpectSameContacts(const Heard& bullet, const Heard& ours) {
    EXPECT_EQ(bullet.mostParked, 0u);
    EXPECT_EQ(bullet.mostAirborne, 0u);
    if (ours.path.park) {
        EXPECT_GT(ours.mostParked, 0u) << "no grain was ever parked";
    }
    if (ours.path.fly) {
        EXPECT_GT(ours.mostAirborne, 0u) << "no grain ever fell by our hand";
    }
    ASSERT_FALSE(bullet.log.empty());
    for (const auto& [pair, entries] : bullet.log) {
        auto it = ours.log.find(pair);
        ASSERT_NE(it, ours.log.end()) << "pair " << pair.first << "-" << pair.second << " missing";
        EXPECT_EQ(it->second, entries) << "pair " << pair.first << "-" << pair.second;
    }
    EXPECT_EQ(ours.log.size(), bullet.log.size());
}

/// Every path against Bullet's bodies throughout.
template <class Scenario>
void ExpectSameContactsOnEveryPath(Scenario scenario) {
    const Heard bullet = PlayOnce(bulletBodies, scenario);
    for (const GrainPath path : {parkedOnly, airborneOnly, allPaths}) {
        SCOPED_TRACE(std::string("parked ") + (path.park ? "on" : "off") + ", airborne " + (path.fly ? "on" : "off"));
        ExpectSameContacts(bullet, PlayOnce(path, scenario));
    }
}

/// The field scene: trails drawn, left to settle and fall asleep, then lit so that grains burn and go.
void PlayField(Play& play) {
    auto loaded = play.engine.Assets().LoadScene("scenes/field.json");
    ASSERT_TRUE(loaded) << loaded.Error().Message();
    auto* field = play.engine.FindObjectOfType<PowderController>();
    ASSERT_NE(field, nullptr);
    field->SetCanSpawn(true);
    for (int i = 0; i < 12; ++i) {
        field->SpawnRangePowderInPoint(
            Vector3(-3.0f + 0.5f * static_cast<float>(i), 0, 0.2f * static_cast<float>(i % 3)));
    }
    play.Label();
    play.Frames(200);
    // More powder drawn over the resting trail wakes nothing it does not reach.
    field->SpawnRangePowderInPoint(Vector3(3.5f, 0, 0));
    play.Label();
    play.Frames(150);
    field->BlowUpRange(Vector3(-3, 0, 0), 1);
    play.Frames(250);
}

TEST(GrainParking, FieldSceneHearsTheSameContactsAsBulletBodies) {
    ExpectSameContacts(PlayOnce(bulletBodies, PlayField), PlayOnce(parkedOnly, PlayField));
}

TEST(GrainPaths, FieldSceneHearsTheSameContactsOnEveryPath) {
    ExpectSameContactsOnEveryPath(PlayField);
}

/// The plates scene: grains poured on one plate, a crate dropped on the other, then the crate lifted off,
/// grains destroyed and the ground under the rest moved away.
void PlayPlates(Play& play) {
    testing::RegisterTypesThroughMechanisms();
    auto loaded = play.engine.Assets().LoadScene("scenes/plates_doors_keys.json");
    ASSERT_TRUE(loaded) << loaded.Error().Message();
    auto grain = play.engine.Assets().LoadTemplate("powder/grain.json");
    ASSERT_TRUE(grain) << grain.Error().Message();
    SceneObject* plate = play.engine.GetScene().Find("Plate");
    SceneObject* inverted = play.engine.GetScene().Find("InvertedPlate");
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(inverted, nullptr);
    SceneObject& floor = play.engine.GetScene().CreateObject("Floor");
    floor.GetTransform().SetPosition(Vector3(0, -0.6f, 0));
    floor.AddComponent<BoxCollider>()->SetSize(Vector3(12, 1, 12));
    std::vector<SceneObject*> grains;
    for (int i = 0; i < 30; ++i) {
        const Vector3 at = plate->GetTransform().Position() + Vector3(0.12f * static_cast<float>(i % 6) - 0.3f,
                                                                      0.4f + 0.02f * static_cast<float>(i),
                                                                      0.12f * static_cast<float>(i / 6) - 0.3f);
        SceneObject& copy = play.engine.Instantiate(*grain.Value(), nullptr);
        copy.GetTransform().SetPosition(at);
        grains.push_back(&copy);
    }
    SceneObject& crate = play.engine.GetScene().CreateObject("Crate");
    crate.GetTransform().SetPosition(inverted->GetTransform().Position() + Vector3(0, 1, 0));
    crate.AddComponent<Rigidbody>();
    crate.AddComponent<BoxCollider>()->SetSize(Vector3(0.3f, 0.3f, 0.3f));
    play.Label();
    play.Frames(250);
    crate.GetComponent<Rigidbody>()->SetPosition(Vector3(0, 3, 8));
    for (int i = 0; i < 10; ++i) {
        play.engine.Destroy(*grains[static_cast<std::size_t>(i)]);
    }
    play.Frames(60);
    // The floor slides away under whatever rests on it.
    for (int i = 0; i < 40; ++i) {
        floor.GetTransform().SetPosition(Vector3(0.1f * static_cast<float>(i), -0.6f, 0));
        play.Frames(1);
    }
    play.Frames(100);
}

TEST(GrainParking, PlatesSceneHearsTheSameContactsAsBulletBodies) {
    ExpectSameContacts(PlayOnce(bulletBodies, PlayPlates), PlayOnce(parkedOnly, PlayPlates));
}

TEST(GrainPaths, PlatesSceneHearsTheSameContactsOnEveryPath) {
    ExpectSameContactsOnEveryPath(PlayPlates);
}

} // namespace
} // namespace powder
