#include "mechanisms/Rope.h"

#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "mechanisms/Connector.h"
#include "mechanisms/DetonatingPoint.h"
#include "mechanisms/DitonateTrigger.h"
#include "mechanisms/MechanismsTypes.h"
#include "mechanisms/Stick.h"
#include "routines/CoroutineUtils.h"
#include "tests/engine/scene/DataCheckTree.h"
#include "tests/engine/scene/KeptShapes.h"
#include "tests/mechanisms/MechanismAssets.h"
#include "tests/mechanisms/TestTrigger.h"
#include "tests/powder/PowderFieldFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace powder {
namespace {

using testing::LoadMechanismTemplate;
using testing::PowderFieldFixture;
using testing::TestTrigger;

/// Frames of a quarter second: a four-unit rope with `fireSpeed` 1 burns an eighth of itself per frame.
constexpr float quarter = 0.25f;

// Looks at direct children only and takes the first particle system found. Null means that the
// rope has no flame, which one test expects.
ParticleSystem* FlameOf(Rope& rope) {
    for (Transform* child : rope.GetTransform().Children()) {
        if (auto* p = child->GetSceneObject().GetComponent<ParticleSystem>()) {
            return p;
        }
    }
    return nullptr;
}

/// Sticks and connectors built in code around the project's rope template, with test triggers and a count of
/// each detonating point's reports.
class RopeScene {
public:
    /// Declared first, so that the handlers go after the scene they listen to.
    std::vector<Connection> subscriptions;
    RopeScene() {
        // The switch is static and shared, so it is set here rather than left to what ran before.
        // Burning then advances with the frame time passed to Frames().
        CoroutineUtils::useFixedUpdate = false;
        if (SceneObject* t = LoadMechanismTemplate(engine, "mechanisms/rope.json")) {
            // Points at the template itself, not at a copy, so a field changed through `prefab`
            // applies to ropes made afterwards.
            prefab = t->GetComponent<Rope>();
        }
    }

    /// A stick whose connect point is at `at`; it makes its rope to `connect` on creation.
    Stick* MakeStick(const std::string& name, Vector3 at, JumpPoint* connect = nullptr) {
        SceneObject& o = engine.GetScene().CreateObject(name);
        o.SetActive(false);
        o.GetTransform().SetPosition(at - Vector3(0, 1, 0));
        auto* trigger = o.AddComponent<TestTrigger>();
        auto* point = o.AddComponent<DetonatingPoint>();
        subscriptions.push_back(point->Subscribe([this, name](Vector3, float) { ++detonations[name]; }));
        SceneObject& connectPoint = engine.GetScene().CreateObject("Connect Point");
        connectPoint.GetTransform().SetParent(&o.GetTransform());
        connectPoint.GetTransform().SetLocalPosition(Vector3(0, 1, 0));
        auto* stick = o.AddComponent<Stick>();
        stick->connectPoint = &connectPoint.GetTransform();
        stick->connect = connect;
        stick->ropePrefab = prefab;
        o.SetActive(true);
        triggers[name] = trigger;
        return stick;
    }
    Connector* MakeConnector(const std::string& name, Vector3 at, JumpPoint* connect) {
        SceneObject& o = engine.GetScene().CreateObject(name);
        o.GetTransform().SetPosition(at);
        auto* connector = o.AddComponent<Connector>();
        connector->ropePrefab = prefab;
        connector->connect = connect;
        return connector;
    }
    static Rope* RopeOf(JumpPoint& point) { return point.GetSceneObject().GetComponentInChildren<Rope>(); }
    void Frames(int count, float dt = quarter) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(dt);
        }
    }

    Engine engine;
    Engine::Scope use{engine};
    Rope* prefab = nullptr;
    std::map<std::string, int> detonations;
    std::map<std::string, TestTrigger*> triggers;
};

TEST(Rope, FromDataFourUnitsBurnThroughInTwoSecondsAndSetOffTheFarStickOnce) {
    PowderFieldFixture f;
    SceneObject* jumperTemplate = LoadMechanismTemplate(f.engine, "mechanisms/rope_jumper.json");
    ASSERT_NE(jumperTemplate, nullptr);
    SceneObject& jumper = f.engine.Instantiate(*jumperTemplate);
    for (DitonateTrigger* t : jumper.GetComponentsInChildren<DitonateTrigger>()) {
        t->Init(f.field);
    }
    Stick* a = jumper.GetTransform().Find("Stick A")->GetSceneObject().GetComponent<Stick>();
    Stick* b = jumper.GetTransform().Find("Stick B")->GetSceneObject().GetComponent<Stick>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Rope* rope = RopeScene::RopeOf(*a);
    ASSERT_NE(rope, nullptr) << "the stick with a partner makes its rope on creation";
    EXPECT_EQ(RopeScene::RopeOf(*b), nullptr) << "a stick without a partner makes none";

    // Stretched from A's connect point to B's: centred, half the span along its local up axis.
    EXPECT_EQ(rope->GetTransform().Position(), Vector3(2, 1, 0));
    EXPECT_FLOAT_EQ(rope->GetTransform().LocalScale().y, 2);
    EXPECT_EQ(rope->GetTransform().Up(), Vector3(1, 0, 0));
    ASSERT_TRUE(rope->fireLayer);
    EXPECT_EQ(rope->fireLayer->Parent(), &rope->GetTransform()) << "the copy's own fire layer";

    int progress = 0;
    rope->ProgressContinued([&] { ++progress; });
    int farEnd = 0;
    int nearEnd = 0;
    const Connection kept = b->Detonator()->Subscribe([&](Vector3, float) { ++farEnd; });
    const Connection kept2 = a->Detonator()->Subscribe([&](Vector3, float) { ++nearEnd; });

    f.engine.RunFrame(quarter); // the sticks subscribe to their triggers
    EXPECT_EQ(progress, 0) << "an unlit rope reports nothing";
    f.field->BlowupedInPosition.Raise(Vector3(0.1f, 0, 0), 0.1f); // powder burns beside stick A
    ASSERT_TRUE(rope->AFlamed);
    EXPECT_FALSE(rope->BFlamed);

    f.Frames(2, quarter);
    EXPECT_FLOAT_EQ(rope->flameFromA, 0.25f);
    ParticleSystem* flame = FlameOf(*rope);
    ASSERT_NE(flame, nullptr);
    EXPECT_TRUE(flame->isPlaying());
    EXPECT_EQ(flame->GetTransform().Position(), Vector3(1, 1, 0)) << "the flame rides the front";
    EXPECT_EQ(rope->fireLayer->Position(), Vector3(2.5f, 1, 0)) << "the layer spans the front to the far end";
    EXPECT_FLOAT_EQ(rope->fireLayer->LocalScale().y, 0.75f);

    f.Frames(5, quarter); // 1.75 s
    EXPECT_EQ(farEnd, 0);
    f.Frames(1, quarter); // 2 s
    EXPECT_EQ(farEnd, 1);
    EXPECT_EQ(progress, 8) << "one report per frame of burning";
    f.Frames(10, quarter);
    EXPECT_EQ(farEnd, 1) << "a burnt rope does nothing more";
    EXPECT_EQ(nearEnd, 0);
    EXPECT_EQ(progress, 8);
    EXPECT_FALSE(flame->isEmitting());
    EXPECT_FLOAT_EQ(rope->fireLayer->LocalScale().y, 0);
}

TEST(Rope, LitAtBothEndsTheFrontsMeetAndSetOffNeitherEnd) {
    RopeScene s;
    Stick* b = s.MakeStick("B", Vector3(4, 1, 0));
    Stick* a = s.MakeStick("A", Vector3(0, 1, 0), b);
    Rope* rope = RopeScene::RopeOf(*a);
    ASSERT_NE(rope, nullptr);
    int progress = 0;
    rope->ProgressContinued([&] { ++progress; });
    s.engine.RunFrame(quarter);
    s.triggers["A"]->Report(true);
    s.triggers["B"]->Report(true);

    // Three eighths have burnt from either side. Front B is measured from its own end, so it
    // stands at 4 - 4 * 0.375 = 2.5.
    s.Frames(3);
    EXPECT_FLOAT_EQ(rope->flameFromA, 0.375f);
    EXPECT_FLOAT_EQ(rope->flameFromB, 0.375f);
    ASSERT_TRUE(rope->particleA);
    ASSERT_TRUE(rope->particleB);
    EXPECT_EQ(rope->particleB->GetTransform().Position(), Vector3(2.5f, 1, 0)) << "front B runs from B towards A";
    s.Frames(20);
    // The fourth frame takes both fronts to a half, and together they have used up the rope. It
    // stops there, which is why the 20 extra frames add no progress and neither front gets to a
    // stick.
    EXPECT_FLOAT_EQ(rope->flameFromA + rope->flameFromB, 1);
    EXPECT_EQ(progress, 4) << "one report per frame, even with two fronts";
    EXPECT_EQ(s.detonations["A"], 0);
    EXPECT_EQ(s.detonations["B"], 0);
    EXPECT_FALSE(rope->particleA->isEmitting());
    EXPECT_FALSE(rope->particleB->isEmitting());
}

TEST(Rope, EndsThatCoincidePassTheFireOnInTheFirstFrame) {
    // With a zero span the burnt fraction cannot come from distance over length: a frame of no
    // length would give 0 / 0. The rope has to count as burnt through at once, whatever the frame
    // time.
    for (float dt : {quarter, 0.0f}) {
        RopeScene s;
        Stick* b = s.MakeStick("B", Vector3(1, 1, 1));
        Stick* a = s.MakeStick("A", Vector3(1, 1, 1), b);
        Rope* rope = RopeScene::RopeOf(*a);
        ASSERT_NE(rope, nullptr);
        EXPECT_EQ(rope->ConnectionDistance(), 0);
        s.engine.RunFrame(quarter);
        s.triggers["A"]->Report(true);
        s.engine.RunFrame(dt); // a frame of no length too: a zero span must not make the front NaN
        EXPECT_EQ(rope->flameFromA, 1) << dt;
        EXPECT_EQ(s.detonations["B"], 1) << dt;
        s.Frames(3);
        EXPECT_EQ(s.detonations["B"], 1) << dt;
        EXPECT_EQ(s.detonations["A"], 0) << dt;
    }
}

TEST(Stick, ActsOnceAsSourceOrAsTarget) {
    enum class Event { Fire, Release, Detonate };
    struct Case {
        std::vector<Event> events;
        int lit;
        int detonated;
    };
    const Case cases[] = {
        {{Event::Fire, Event::Detonate}, 1, 0},    // lit first: it will not detonate
        {{Event::Detonate, Event::Fire}, 0, 1},    // reached first: it will not light its ropes
        {{Event::Release, Event::Detonate}, 0, 1}, // a release spends nothing
        {{Event::Fire, Event::Fire}, 1, 0},        {{Event::Detonate, Event::Detonate}, 0, 1},
    };
    for (const Case& c : cases) {
        RopeScene s;
        Stick* stick = s.MakeStick("S", Vector3());
        s.engine.RunFrame(quarter);
        int lit = 0;
        const Connection kept3 = stick->Subscribe([&] { ++lit; });
        for (Event e : c.events) {
            switch (e) {
            case Event::Fire:
                s.triggers["S"]->Report(true);
                break;
            case Event::Release:
                s.triggers["S"]->Report(false);
                break;
            case Event::Detonate:
                stick->Detonate();
                break;
            }
        }
        EXPECT_EQ(lit, c.lit) << c.events.size();
        EXPECT_EQ(s.detonations["S"], c.detonated);
        EXPECT_FALSE(stick->canDetonate && stick->canTriggered);
    }
}

TEST(Stick, ReachedByFireItNoLongerLightsItsOwnRopes) {
    RopeScene s;
    Stick* c = s.MakeStick("C", Vector3(8, 1, 0));
    Stick* b = s.MakeStick("B", Vector3(4, 1, 0), c);
    Stick* a = s.MakeStick("A", Vector3(0, 1, 0), b);
    (void)a;
    s.engine.RunFrame(quarter);
    s.triggers["A"]->Report(true);
    // Eight frames carry the fire over the four units from A to B. B is then spent as a target, so
    // its own powder can no longer light the rope to C, although 20 more frames would be ample to
    // burn it.
    s.Frames(8);
    EXPECT_EQ(s.detonations["B"], 1);
    s.triggers["B"]->Report(true); // the powder around B burns too late
    s.Frames(20);
    EXPECT_FALSE(RopeScene::RopeOf(*b)->AFlamed);
    EXPECT_EQ(s.detonations["C"], 0);
}

TEST(Connector, PassesTheFireToEveryRopeAttachedToIt) {
    RopeScene s;
    Stick* c = s.MakeStick("C", Vector3(4, 1, 0));
    Connector* k = s.MakeConnector("K", Vector3(2, 1, 0), c);
    Stick* a = s.MakeStick("A", Vector3(0, 1, 0), k);
    Stick* d = s.MakeStick("D", Vector3(2, 1, 2), k);
    EXPECT_EQ(RopeScene::RopeOf(*k), nullptr) << "a connector makes its rope before its first frame";
    s.engine.RunFrame(quarter);
    ASSERT_NE(RopeScene::RopeOf(*k), nullptr);
    int arrivals = 0;
    const Connection kept4 = k->Subscribe([&] { ++arrivals; });

    s.triggers["A"]->Report(true);
    s.Frames(20);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(s.detonations["C"], 1) << "through the connector's own rope";
    EXPECT_EQ(s.detonations["D"], 1) << "through a rope another point made to the connector";
    EXPECT_EQ(s.detonations["A"], 0);
    Rope* incoming = RopeScene::RopeOf(*a);
    EXPECT_TRUE(incoming->BFlamed) << "the rope the fire came through is lit again, harmlessly";
    EXPECT_EQ(incoming->flameFromA, 1);
    EXPECT_TRUE(RopeScene::RopeOf(*d)->BFlamed);
}

TEST(Rope, WithoutAFlameItBurnsTheSame) {
    RopeScene s;
    // Cleared on the template before the sticks are made, so their ropes are created without a
    // flame. The fire must still arrive on the eighth frame and not the seventh, so the timing
    // cannot depend on the effect.
    s.prefab->flameParticle = nullptr;
    Stick* b = s.MakeStick("B", Vector3(4, 1, 0));
    Stick* a = s.MakeStick("A", Vector3(0, 1, 0), b);
    s.engine.RunFrame(quarter);
    s.triggers["A"]->Report(true);
    s.Frames(7);
    EXPECT_EQ(s.detonations["B"], 0);
    s.Frames(1);
    EXPECT_EQ(s.detonations["B"], 1);
    EXPECT_EQ(FlameOf(*RopeScene::RopeOf(*a)), nullptr);
}

TEST(Rope, ARopeThatIsGoneIsNoLongerLitByItsFarEnd) {
    RopeScene s;
    Stick* b = s.MakeStick("B", Vector3(4, 1, 0));
    Stick* a = s.MakeStick("A", Vector3(0, 1, 0), b);
    s.engine.RunFrame(quarter);
    EXPECT_EQ(b->Triggered.Count(), 1u);
    // The rope is A's child and goes with it, but its subscription is held by B. It has to be
    // removed on destruction, or lighting B below would call into a rope that no longer exists.
    s.engine.DestroyImmediate(a->GetSceneObject());
    EXPECT_EQ(b->Triggered.Count(), 0u);
    s.triggers["B"]->Report(true);
    s.Frames(2);
}

/// Two sticks, "Near" roped to "Far", each with its connect point, trigger and detonating point set, and a bare
/// junction "Buoy"; each case takes one thing away.
struct RopedSticks {
    enum class Without { Nothing, ConnectPoint, FarTrigger, RopePrefab, FarDetonator, NearDetonator, BuoyRope };
    testing::DataCheckTree tree;
    Stick& near;
    Stick& far;
    Connector& buoy;
    Rope& rope = tree.Add<Rope>(tree.Object("Rope template"));

    explicit RopedSticks(Without without)
        : near(Make("Near", without != Without::ConnectPoint, true, without != Without::NearDetonator)),
          far(Make("Far", true, without != Without::FarTrigger, without != Without::FarDetonator)),
          buoy(tree.Add<Connector>(tree.Object("Buoy"))) {
        near.connect = &far;
        near.ropePrefab = without != Without::RopePrefab ? &rope : nullptr;
        if (without == Without::BuoyRope) {
            buoy.connect = &far;
        }
    }

private:
    Stick& Make(const std::string& name, bool point, bool trigger, bool detonator) {
        SceneObject& object = tree.Object(name);
        Stick& stick = tree.Add<Stick>(object);
        if (point) {
            stick.connectPoint = &tree.Object("Point", &object).GetTransform();
        }
        if (trigger) {
            stick.trigger = &tree.Add<DitonateTrigger>(object);
        }
        if (detonator) {
            stick.detonator = &tree.Add<DetonatingPoint>(object);
        }
        return stick;
    }
};

TEST(Stick, ChecksItsConnectPointItsTriggerItsRopeAndADetonatorAtEitherEndOfARope) {
    RegisterMechanismsTypes();
    using Without = RopedSticks::Without;
    struct Case {
        Without without;
        std::vector<ProblemSink::Problem> problems;
    };
    const std::string noDetonator = ": no detonator, set or on the stick's own objects, though a rope ends at it";
    const std::vector<Case> cases = {
        {Without::Nothing, {}},
        {Without::ConnectPoint, {{"Near", "Stick", "connectPoint", "Stick on Near: connectPoint is not set"}}},
        {Without::FarTrigger,
         {{"Far", "Stick", "trigger",
           "Stick on Far: no trigger, set or on the stick's own objects (it could never be lit)"}}},
        // Without its template no rope is made, so neither end needs a detonator.
        {Without::RopePrefab, {{"Near", "Stick", "ropePrefab", "Stick on Near: connect is set but ropePrefab is not"}}},
        {Without::FarDetonator, {{"Far", "Stick", "detonator", "Stick on Far" + noDetonator}}},
        {Without::NearDetonator, {{"Near", "Stick", "detonator", "Stick on Near" + noDetonator}}},
        {Without::BuoyRope,
         {{"Buoy", "Connector", "ropePrefab", "Connector on Buoy: connect is set but ropePrefab is not"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.without));
        RopedSticks sticks(c.without);
        EXPECT_EQ(sticks.tree.Problems(), c.problems);
    }
}

TEST(Stick, FindsItsTriggerAndDetonatorOnItsOwnObjectsWhenARopeFromAJunctionEndsAtIt) {
    RegisterMechanismsTypes();
    for (const bool parts : {true, false}) {
        SCOPED_TRACE(parts ? "with its parts on a child" : "without them");
        testing::DataCheckTree tree(true);
        SceneObject& object = tree.Object("Island");
        Stick& stick = tree.Add<Stick>(object);
        stick.connectPoint = &object.GetTransform();
        if (parts) {
            SceneObject& pole = tree.Object("Pole", &object);
            tree.Add<DitonateTrigger>(pole);
            tree.Add<DetonatingPoint>(pole);
        }
        Connector& buoy = tree.Add<Connector>(tree.Object("Buoy"));
        buoy.ropePrefab = &tree.Add<Rope>(tree.Object("Rope template"));
        buoy.connect = &stick;
        const std::vector<ProblemSink::Problem> problems = tree.Problems();
        if (parts) {
            EXPECT_TRUE(problems.empty());
        } else {
            ASSERT_EQ(problems.size(), 2u);
            EXPECT_EQ(problems[0].field, "trigger");
            EXPECT_EQ(problems[1].text,
                      "Stick on Island: no detonator, set or on the stick's own objects, though a rope ends at it");
        }
    }
}

TEST(Stick, DrawsItsRopeBetweenConnectPointsAndTheWireFromItsTrigger) {
    RopedSticks sticks(RopedSticks::Without::Nothing);
    // No rope is made on waking: the line stands for the rope to come.
    sticks.near.ropePrefab = nullptr;
    sticks.tree.root.SetActive(true);
    sticks.near.connectPoint->SetPosition(Vector3(-2, 0.5f, -1));
    sticks.far.connectPoint->SetPosition(Vector3(-2, 0.5f, 1));
    SceneObject& fuse = sticks.tree.Object("Fuse");
    fuse.GetTransform().SetPosition(Vector3(-3, 0, -2));
    sticks.near.trigger = &sticks.tree.Add<DitonateTrigger>(fuse);
    testing::KeptShapes shapes;
    shapes.DrawTree(sticks.near.GetSceneObject());
    const std::vector<testing::KeptShapes::Kept> wires = shapes.Of(DebugShapes::wireColor);
    ASSERT_EQ(wires.size(), 2u);
    EXPECT_EQ(wires[0].start, Vector3(-3, 0, -2));
    EXPECT_EQ(wires[0].end, sticks.near.GetTransform().Position());
    EXPECT_EQ(wires[1].start, Vector3(-2, 0.5f, -1));
    EXPECT_EQ(wires[1].end, Vector3(-2, 0.5f, 1));
}

TEST(Connector, ATemplateWhoseCopiesCopyItAgainIsRefusedWhenItLoads) {
    testing::RegisterTypesThroughMechanisms();
    const testing::TempFolder folder;
    Engine engine;
    engine.SetAssetsRoot(folder.path);
    const struct {
        const char* name;
        const char* children;
        const char* place;
        const char* how;
    } cases[] = {
        // The connector's rope template is the Rope on its own object: each copy, made under it, makes the next.
        {"own object",
         R"({"name": "Loop", "components": [{"id": "rope", "type": "Rope"},
             {"id": "end", "type": "Connector", "fields": {"ropePrefab": {"ref": "rope"}, "connect": {"ref": "end"}}}]})",
         "/root/children/0/components/1/fields/ropePrefab", "a copy of \"Loop\" copies \"Loop\" again"},
        // A stick below the rope's object: its copy holds a copy of the stick.
        {"parent",
         R"({"name": "Hank", "components": [{"id": "rope", "type": "Rope"}], "children": [
             {"name": "Stick", "components": [{"id": "end", "type": "Stick",
              "fields": {"ropePrefab": {"ref": "rope"}, "connect": {"ref": "end"}}}]}]})",
         "/root/children/0/children/0/components/0/fields/ropePrefab", "a copy of \"Hank\" copies \"Hank\" again"},
        // Two that copy each other's: neither holds itself, yet the copies go on.
        {"each other",
         R"({"name": "A", "components": [{"id": "ropeA", "type": "Rope"},
             {"id": "endA", "type": "Connector", "fields": {"ropePrefab": {"ref": "ropeB"}, "connect": {"ref": "endA"}}}]},
            {"name": "B", "components": [{"id": "ropeB", "type": "Rope"},
             {"id": "endB", "type": "Connector", "fields": {"ropePrefab": {"ref": "ropeA"}, "connect": {"ref": "endB"}}}]})",
         "/root/children/0/components/1/fields/ropePrefab", "a copy of \"B\" copies \"A\", which copies \"B\" again"},
        // A template elsewhere in the level that holds no copier: it loads.
        {"apart",
         R"({"name": "Spare", "components": [{"id": "rope", "type": "Rope"}]},
            {"name": "End", "components": [{"id": "end", "type": "Connector",
             "fields": {"ropePrefab": {"ref": "rope"}, "connect": {"ref": "end"}}}]})",
         "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = std::string(c.name) + ".json";
        std::replace(file.begin(), file.end(), ' ', '_');
        testing::TempFolder::Write(folder / file, std::string(R"({"format": 1, "kind": "template", "root": {
            "name": "Level", "children": [)") + c.children +
                                                      "]}}");
        const Result<SceneObject*> loaded = engine.Assets().LoadTemplate(file);
        if (c.place[0] == 0) {
            EXPECT_TRUE(loaded) << loaded.Error().Message();
            continue;
        }
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.Error().place, c.place);
        EXPECT_NE(loaded.Error().expected.find(std::string("expected a template whose copies do not copy it again: ") +
                                               c.how + ", without end"),
                  std::string::npos)
            << loaded.Error().Message();
    }
}

} // namespace
} // namespace powder
