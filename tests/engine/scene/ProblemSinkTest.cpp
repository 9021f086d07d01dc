#include "engine/scene/ProblemSink.h"

#include "engine/scene/ComponentRegistry.h"
#include "tests/engine/scene/DataCheckTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace powder {
namespace {

using Problem = ProblemSink::Problem;
using testing::DataCheckTree;

/// A component with one required reference, a time and a list of references, each checked as a mechanism would.
struct Gauge final : Behaviour {
    Ref<Transform> needle;
    float time = 1;
    bool zeroAllowed = false;
    std::vector<Ref<Transform>> marks;

    void Fields(FieldVisitor& v) override {
        v("needle", needle);
        v("time", time);
        v("marks", marks);
    }
    void CheckData(ProblemSink& problems) override {
        problems.Require(*this, "needle", needle);
        problems.RequireTime(*this, "time", time, zeroAllowed);
    }
};

/// Lists of references in plain structs and in a list's structs.
struct Wiring final : Behaviour {
    struct Pair {
        Ref<Transform> from;
        std::vector<Ref<Transform>> to;
        void Fields(FieldVisitor& v) {
            v("from", from);
            v("to", to);
        }
    };
    Pair main;
    std::vector<Pair> spare;

    void Fields(FieldVisitor& v) override {
        v("main", main);
        v("spare", spare);
    }
};

/// Reports where the walk met it.
struct Visited final : Behaviour {
    void CheckData(ProblemSink& problems) override { problems.Add(*this, "", "visited"); }
};

class ProblemSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Register<Gauge>("Gauge");
        ComponentRegistry::Register<Wiring>("Wiring");
        ComponentRegistry::Register<Visited>("Visited");
    }
    DataCheckTree tree;
};

TEST_F(ProblemSinkTest, WalksTheRootFirstThenDepthFirstInactiveObjectsToo) {
    SceneObject& a = tree.Object("A");
    SceneObject& a1 = tree.Object("A1", &a);
    SceneObject& b = tree.Object("B");
    for (SceneObject* o : {&tree.root, &a, &a1, &b}) {
        tree.Add<Visited>(*o);
    }
    a1.SetActive(false);
    tree.Add<Visited>(b).SetEnabled(false);
    std::vector<std::string> order;
    for (const Problem& p : tree.Problems()) {
        order.push_back(p.text);
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"Visited on the root: visited", "Visited on A: visited",
                                        "Visited on A/A1: visited", "Visited on B: visited", "Visited on B: visited"}));
}

TEST_F(ProblemSinkTest, ARequiredReferenceIsNamedWithItsObjectTypeAndField) {
    SceneObject& dial = tree.Object("Dial", &tree.Object("Panel"));
    Gauge& gauge = tree.Add<Gauge>(dial);
    EXPECT_EQ(tree.Problems(),
              (std::vector<Problem>{{"Panel/Dial", "Gauge", "needle", "Gauge on Panel/Dial: needle is not set"}}));

    SceneObject& needle = tree.Object("Needle", &dial);
    gauge.needle = &needle.GetTransform();
    EXPECT_TRUE(tree.Problems().empty());

    // A reference whose object is gone reads as not set.
    tree.engine.DestroyImmediate(needle);
    EXPECT_EQ(tree.Problems().size(), 1u);
}

TEST_F(ProblemSinkTest, TimesOutOfRangeAreNamedWithTheirValue) {
    struct Case {
        float time;
        bool zeroAllowed;
        const char* text; // null: no problem
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.5f, false, nullptr},
        {0.0f, true, nullptr},
        {0.0f, false, "Gauge on Dial: time is 0, expected more than 0 seconds"},
        {-1.5f, true, "Gauge on Dial: time is -1.5, expected 0 or more seconds"},
        {-1.5f, false, "Gauge on Dial: time is -1.5, expected more than 0 seconds"},
        {nan, true, "Gauge on Dial: time is nan, expected 0 or more seconds"},
        {std::numeric_limits<float>::infinity(), false, "Gauge on Dial: time is inf, expected more than 0 seconds"},
    };
    SceneObject& dial = tree.Object("Dial");
    Gauge& gauge = tree.Add<Gauge>(dial);
    gauge.needle = &dial.GetTransform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "no problem");
        gauge.time = c.time;
        gauge.zeroAllowed = c.zeroAllowed;
        const std::vector<Problem> problems = tree.Problems();
        if (c.text == nullptr) {
            EXPECT_TRUE(problems.empty());
        } else {
            EXPECT_EQ(problems, (std::vector<Problem>{{"Dial", "Gauge", "time", c.text}}));
        }
    }
}

TEST_F(ProblemSinkTest, EveryComponentsEmptyListEntriesAreNamedByIndex) {
    SceneObject& dial = tree.Object("Dial");
    Gauge& gauge = tree.Add<Gauge>(dial);
    gauge.needle = &dial.GetTransform();
    gauge.marks = {&dial.GetTransform(), nullptr, &dial.GetTransform(), nullptr};
    Wiring& wiring = tree.Add<Wiring>(dial);
    wiring.main.to = {nullptr};
    // The references inside a list's structs are optional parts of each entry.
    wiring.spare = {Wiring::Pair{nullptr, {nullptr}}};
    EXPECT_EQ(tree.Problems(),
              (std::vector<Problem>{
                  {"Dial", "Gauge", "marks[1]", "Gauge on Dial: marks[1] is empty, expected a reference"},
                  {"Dial", "Gauge", "marks[3]", "Gauge on Dial: marks[3] is empty, expected a reference"},
                  {"Dial", "Wiring", "main.to[0]", "Wiring on Dial: main.to[0] is empty, expected a reference"},
              }));
}

TEST_F(ProblemSinkTest, PointsOutsideTheAreaAreNamedByTheFirstOutsideAndNothingWithoutAnArea) {
    const ProblemSink::Area area = testing::TenByTen();
    EXPECT_EQ(area.Text(), "the powder field (x -5 to 5, z -5 to 5)");
    // Lower edges are inside, upper ones outside.
    EXPECT_TRUE(area.Contains(-5, -5));
    EXPECT_FALSE(area.Contains(5, 0));
    EXPECT_FALSE(area.Contains(0, 5));

    SceneObject& dial = tree.Object("Dial");
    Gauge& gauge = tree.Add<Gauge>(dial);
    const std::vector<Vector2> inside = ProblemSink::DiscExtremes(Vector3(4, 7, 0), 0.5f);
    EXPECT_EQ(inside, (std::vector<Vector2>{{3.5f, 0}, {4.5f, 0}, {4, -0.5f}, {4, 0.5f}}));
    const std::vector<Vector2> across = {{0, 0}, {6, 1}, {7, 2}};
    {
        ProblemSink sink(tree.root, area);
        sink.RequireInside(gauge, "range", inside, "its powder");
        EXPECT_TRUE(sink.Problems().empty());
        sink.RequireInside(gauge, "range", across, "its powder");
        EXPECT_EQ(sink.Problems(),
                  (std::vector<Problem>{{"Dial", "Gauge", "range",
                                         "Gauge on Dial: its powder reaches (6, 1), outside the powder field (x -5 "
                                         "to 5, z -5 to 5)"}}));
    }
    ProblemSink noArea(tree.root);
    noArea.RequireInside(gauge, "range", across, "its powder");
    EXPECT_TRUE(noArea.Problems().empty());
}

} // namespace
} // namespace powder
