#include "mechanisms/RocketJumper.h"

#include "engine/core/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "mechanisms/DetonatingPoint.h"
#include "mechanisms/DitonateTrigger.h"
#include "mechanisms/MechanismsTypes.h"
#include "routines/CoroutineUtils.h"
#include "tests/engine/scene/DataCheckTree.h"
#include "tests/mechanisms/MechanismAssets.h"
#include "tests/mechanisms/TestTrigger.h"
#include "tests/powder/PowderFieldFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

using testing::LoadMechanismTemplate;
using testing::PowderFieldFixture;
using testing::TestTrigger;

/// The layer the template's jumper collides with (its `collidetLayers` is this layer's bit alone); powder grains
/// keep to layer 8, so a rocket flies over a trail.
constexpr int obstacleLayer = 9;
/// Fixed steps of a quarter second, one per frame: the template's one-second flight takes four steps.
constexpr float step = 0.25f;

/// A copy of the project's rocket jumper template, flying on fixed steps as in the game, from (0, 0.5, 0) to
/// (0, 0.5, 5).
class Jumper {
public:
    explicit Jumper(Engine& engine) : engine(engine) {
        CoroutineUtils::useFixedUpdate = true;
        engine.SetClock(ClockDef{.fixedDeltaTime = step});
        if (SceneObject* t = LoadMechanismTemplate(engine, "mechanisms/rocket_jumper.json")) {
            jumper = engine.Instantiate(*t).GetComponent<RocketJumper>();
            jumper->ProgressContinued([this] {
                ++progress;
                reportedAt.push_back(jumper->rocket->Position());
            });
            subscriptions.push_back(jumper->detonatingPoint->Subscribe([this](Vector3 at, float range) {
                ++detonations;
                detonatedAfter = progress;
                blowUpPlayedFirst = jumper->rocketBlowUp->isPlaying();
                detonatedAt = at;
                detonatedRange = range;
            }));
        }
    }
    ~Jumper() { CoroutineUtils::useFixedUpdate = false; }
    Jumper(const Jumper&) = delete;
    Jumper& operator=(const Jumper&) = delete;

    Transform& Rocket() const { return *jumper->rocket; }
    bool Shown() const { return Rocket().GetSceneObject().GetComponent<MeshRenderer>()->Enabled(); }
    /// The test trigger that replaces the template's powder trigger.
    TestTrigger* UseTestTrigger() {
        // Tests call this before their first frame and report the trigger only after it, so the
        // jumper listens to the plate from the start.
        auto* trigger = engine.GetScene().CreateObject("Plate").AddComponent<TestTrigger>();
        jumper->triggerToStart = trigger;
        return trigger;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(step);
        }
    }
    SceneObject& Obstacle(float z, bool trigger, int layer = obstacleLayer) {
        SceneObject& o = engine.GetScene().CreateObject("Obstacle");
        o.SetLayer(layer);
        o.GetTransform().SetPosition(Vector3(0, 0.5f, z));
        auto* box = o.AddComponent<BoxCollider>();
        // The box is 0.2 deep along the flight and centred at `z`, so its near face is at z - 0.1:
        // an obstacle at 3 is met at 2.9. Its centre shares the rocket's height of 0.5.
        box->SetSize(Vector3(1, 1, 0.2f));
        box->SetIsTrigger(trigger);
        return o;
    }

    Engine& engine;
    RocketJumper* jumper = nullptr;
    std::vector<Connection> subscriptions;
    int progress = 0;
    /// Where the rocket was at each progress report.
    std::vector<Vector3> reportedAt;
    int detonations = 0;
    /// The number of progress reports made before the detonation.
    int detonatedAfter = -1;
    bool blowUpPlayedFirst = false;
    Vector3 detonatedAt;
    float detonatedRange = 0;
};

TEST(RocketJumper, FliesAlongItsCurveReportingEveryStepAndDetonatesAtTheEnd) {
    PowderFieldFixture f;
    Jumper j(f.engine);
    ASSERT_NE(j.jumper, nullptr);
    // This test keeps the template's own powder trigger, which needs the field before a burn
    // raised on that field can reach it.
    for (DitonateTrigger* t : j.jumper->GetSceneObject().GetComponentsInChildren<DitonateTrigger>()) {
        t->Init(f.field);
    }
    // Moved well away first, so finding it at (0, 0.5, 0) after the frame proves that the jumper
    // places the rocket itself.
    j.Rocket().SetPosition(Vector3(3, 3, 3));
    LogCapture log;
    f.engine.RunFrame(step);
    EXPECT_EQ(j.Rocket().Position(), Vector3(0, 0.5f, 0)) << "a waiting rocket sits on its start point";
    EXPECT_EQ(j.Rocket().Up(), Vector3(0, 0, 1)) << "its up axis points at the end point";
    EXPECT_EQ(j.progress, 1) << "placed once before its first frame";

    f.field->BlowupedInPosition.Raise(Vector3(0, 0, -0.4f), 0.1f); // powder burns by its trigger
    EXPECT_TRUE(log.Contains("Triggered"));
    EXPECT_TRUE(j.jumper->activated);
    EXPECT_TRUE(j.jumper->rocketTale->isPlaying());
    j.Frames(2);
    EXPECT_TRUE(j.Shown());
    EXPECT_EQ(j.detonations, 0);
    // Far more frames than the four steps need, so a repeated detonation or a late progress report
    // would show in the counts below.
    j.Frames(12);

    // One report per step of the flight, each with the rocket on its curve, then the end's own two.
    const float z[] = {0, 0.25f, 0.5f, 0.75f, 1, 1, 1};
    ASSERT_EQ(j.reportedAt.size(), std::size(z));
    for (std::size_t i = 0; i < std::size(z); ++i) {
        EXPECT_EQ(j.reportedAt[i], Vector3(0, 0.5f, 5 * j.jumper->flyCurve.Evaluate(z[i]))) << "report " << i;
    }
    // At constant speed the first step would reach 5 * 0.25 = 1.25.
    EXPECT_LT(j.reportedAt[1].z, 1.25f) << "the curve eases the start";
    EXPECT_EQ(j.detonations, 1);
    EXPECT_EQ(j.detonatedAfter, 7) << "detonated last";
    EXPECT_EQ(j.detonatedAt, Vector3(0, 0.5f, 5));
    EXPECT_FLOAT_EQ(j.detonatedRange, 1);
    EXPECT_TRUE(j.jumper->endFly);
    EXPECT_FALSE(j.Shown());
    EXPECT_FALSE(j.jumper->rocketTale->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(j.blowUpPlayedFirst) << "the burst plays as the point detonates";
    EXPECT_EQ(j.Rocket().Up(), Vector3(0, 0, 1)) << "its orientation never changed";
}

TEST(RocketJumper, AnObstacleOnAListedLayerBurstsItWithoutDetonating) {
    struct Case {
        bool triggerVolume;
        int layer;
        bool stops;
    };
    const Case cases[] = {
        {false, obstacleLayer, true},
        {true, obstacleLayer, true}, // trigger volumes count too
        {false, 0, false},           // an unlisted layer is flown through
    };
    for (const Case& c : cases) {
        Engine engine;
        const Engine::Scope use(engine);
        Jumper j(engine);
        ASSERT_NE(j.jumper, nullptr);
        j.Obstacle(3, c.triggerVolume, c.layer);
        TestTrigger* trigger = j.UseTestTrigger();
        j.Frames(1);
        trigger->Report(true);
        for (int i = 0; i < 12 && !j.jumper->endFly; ++i) {
            j.Frames(1);
        }
        EXPECT_TRUE(j.jumper->endFly);
        EXPECT_EQ(j.detonations, c.stops ? 0 : 1) << c.triggerVolume << ", layer " << c.layer;
        EXPECT_FALSE(j.Shown());
        EXPECT_TRUE(j.jumper->rocketBlowUp->isPlaying()) << "the burst plays";
        if (c.stops) {
            const float z = j.Rocket().Position().z;
            EXPECT_LT(z, 2.9f) << "burst in front of the obstacle";
            EXPECT_GE(z + 0.5f, 2.9f) << "within its look-ahead";
            EXPECT_FALSE(j.jumper->rocketTale->GetSceneObject().ActiveSelf());
            const int progress = j.progress;
            j.Frames(4);
            EXPECT_EQ(j.progress, progress) << "no further progress";
        }
    }
}

TEST(RocketJumper, WithNoFlyTimeItDetonatesWithoutAProgressStep) {
    Engine engine;
    const Engine::Scope use(engine);
    Jumper j(engine);
    ASSERT_NE(j.jumper, nullptr);
    j.jumper->flyTime = 0;
    TestTrigger* trigger = j.UseTestTrigger();
    j.Frames(1);
    trigger->Report(true);
    j.Frames(3);
    EXPECT_EQ(j.detonations, 1);
    EXPECT_EQ(j.Rocket().Position(), Vector3(0, 0.5f, 5 * j.jumper->flyCurve.Evaluate(1)));
    EXPECT_EQ(j.progress, 3) << "before the first frame, then the end's placement and report only";
}

TEST(RocketJumper, StartsOnceOnTrueReportsAndLogsEveryReport) {
    Engine engine;
    const Engine::Scope use(engine);
    Jumper j(engine);
    ASSERT_NE(j.jumper, nullptr);
    TestTrigger* plate = j.UseTestTrigger();
    j.Frames(1);
    LogCapture log;
    plate->Report(false);
    EXPECT_FALSE(j.jumper->activated) << "a release does not start it";
    plate->Report(true);
    j.Frames(2);
    plate->Report(true);
    j.Frames(10);
    EXPECT_EQ(j.detonations, 1) << "two presses fly once";
    int lines = 0;
    for (const Log::Entry& e : log.entries) {
        lines += e.text == "Triggered" ? 1 : 0;
    }
    EXPECT_EQ(lines, 3);
}

TEST(RocketJumper, ARocketThatBurstWhileWaitingNeverFlies) {
    Engine engine;
    const Engine::Scope use(engine);
    Jumper j(engine);
    ASSERT_NE(j.jumper, nullptr);
    j.Obstacle(0.5f, false);
    TestTrigger* plate = j.UseTestTrigger();
    j.Frames(1);
    EXPECT_TRUE(j.jumper->endFly) << "the check before the first frame looks ahead too";
    EXPECT_FALSE(j.jumper->activated);
    const int progress = j.progress;
    plate->Report(true);
    j.Frames(10);
    EXPECT_EQ(j.detonations, 0);
    EXPECT_EQ(j.progress, progress);
}

TEST(RocketJumper, AFinishedFlightDetonatesEvenWhenItsLastStepMeetsAnObstacle) {
    Engine engine;
    const Engine::Scope use(engine);
    Jumper j(engine);
    ASSERT_NE(j.jumper, nullptr);
    j.jumper->flyCurve = AnimationCurve::Linear(0, 0, 1, 0.8f); // the flight ends short of the end point, at 4
    j.Obstacle(4.5f, false);                                    // its face at 4.4 is within reach only from 4
    TestTrigger* plate = j.UseTestTrigger();
    j.Frames(1);
    plate->Report(true);
    j.Frames(10);
    EXPECT_TRUE(j.jumper->endFly);
    EXPECT_EQ(j.Rocket().Position(), Vector3(0, 0.5f, 4));
    EXPECT_EQ(j.detonations, 1);

    Engine other;
    const Engine::Scope useOther(other);
    Jumper k(other);
    ASSERT_NE(k.jumper, nullptr);
    k.Obstacle(5.3f, false); // within reach of the end point, but nothing lies ahead of a rocket that is there
    TestTrigger* press = k.UseTestTrigger();
    k.Frames(1);
    press->Report(true);
    k.Frames(10);
    EXPECT_EQ(k.detonations, 1);
    EXPECT_EQ(k.Rocket().Position(), Vector3(0, 0.5f, 5));
}

TEST(RocketJumper, DestroyedInFlightItStopsFlying) {
    Engine engine;
    const Engine::Scope use(engine);
    Jumper j(engine);
    ASSERT_NE(j.jumper, nullptr);
    TestTrigger* plate = j.UseTestTrigger();
    j.Frames(1);
    plate->Report(true);
    j.Frames(1);
    engine.Destroy(j.jumper->GetSceneObject());
    j.Frames(8);
    EXPECT_EQ(j.detonations, 0);
    EXPECT_EQ(plate->Triggered.Count(), 0u);
}

TEST(RocketJumper, ChecksWhatItsFlightNeedsAndItsFlightTime) {
    RegisterMechanismsTypes();
    struct Case {
        const char* broken; // the reference left empty, or null
        float flyTime;
        std::vector<ProblemSink::Problem> problems;
    };
    auto unset = [](const char* field) {
        return std::vector<ProblemSink::Problem>{
            {"Jumper", "RocketJumper", field, std::string("RocketJumper on Jumper: ") + field + " is not set"}};
    };
    const std::vector<Case> cases = {
        {nullptr, 1, {}},
        {nullptr, 0, {}},
        {nullptr,
         -0.5f,
         {{"Jumper", "RocketJumper", "flyTime",
           "RocketJumper on Jumper: flyTime is -0.5, expected 0 or more seconds"}}},
        {"startPoint", 1, unset("startPoint")},
        {"endPoint", 1, unset("endPoint")},
        {"rocket", 1, unset("rocket")},
        {"detonatingPoint", 1, unset("detonatingPoint")},
        {"rocketTale", 1, unset("rocketTale")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broken != nullptr ? c.broken : "flyTime");
        testing::DataCheckTree tree;
        SceneObject& object = tree.Object("Jumper");
        RocketJumper& jumper = tree.Add<RocketJumper>(object);
        jumper.flyTime = c.flyTime;
        const std::string broken = c.broken != nullptr ? c.broken : "";
        if (broken != "startPoint") {
            jumper.startPoint = &tree.Object("Start", &object).GetTransform();
        }
        if (broken != "endPoint") {
            jumper.endPoint = &tree.Object("End", &object).GetTransform();
        }
        if (broken != "rocket") {
            jumper.rocket = &tree.Object("Body", &object).GetTransform();
        }
        if (broken != "detonatingPoint") {
            jumper.detonatingPoint = &tree.Add<DetonatingPoint>(tree.Object("Mark", &object));
        }
        if (broken != "rocketTale") {
            jumper.rocketTale = &tree.Add<ParticleSystem>(tree.Object("Tale", &object));
        }
        EXPECT_EQ(tree.Problems(), c.problems);
    }
}

} // namespace
} // namespace powder
