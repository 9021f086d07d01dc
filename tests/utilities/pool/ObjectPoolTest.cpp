#include "utilities/pool/ObjectPool.h"

#include "engine/core/LogCapture.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

// The component the templates carry. Its size is exposed through Fields, and a copy must bring the
// value along.
class Grain : public Behaviour {
public:
    float size = 1;
    void Fields(FieldVisitor& v) override { v("size", size); }
};
class PowderGrain : public Behaviour {};
class Spark : public Behaviour {};

/// The pool is process-wide: each test puts its switches back.
class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Any push first drops what the engines of earlier tests destroyed, so counts start from live objects.
        LogCapture quiet;
        // A null push files nothing but does log an error, which the capture above keeps out of
        // the test output.
        ObjectPool::Push<SceneObject>(nullptr);
    }
    // Puts the default values back, so that a test which changes a switch can't affect the next
    // one.
    void TearDown() override {
        ObjectPool::maxObjectsCount = 10000;
        ObjectPool::IsLoggingEnabled = false;
        ObjectPool::showPulledObjectsInHierarchy = false;
    }

    /// A template held outside the running scene: a root with a Grain and one child.
    SceneObject& MakeTemplate(const std::string& name) {
        SceneObject& root = engine.Templates().CreateObject(name);
        // Differs from the default of 1, so a copy with size 3 shows that the value came from the
        // template.
        root.AddComponent<Grain>()->size = 3;
        SceneObject& child = engine.Templates().CreateObject("flame");
        child.GetTransform().SetParent(&root.GetTransform());
        root.GetTransform().SetPosition({1, 2, 3});
        return root;
    }

    // True when an object bears the three marks a push leaves: inactive, without a parent and
    // hidden in the hierarchy. It looks at the object's state, not at the pool's own records.
    static bool Filed(const SceneObject& object) {
        return !object.ActiveSelf() && object.GetTransform().Parent() == nullptr && object.hideInHierarchy;
    }

    Engine engine;
    Engine::Scope use{engine};
};

TEST_F(ObjectPoolTest, PullingByNameFromAnEmptyPoolCreatesTheObject) {
    Spark* spark = ObjectPool::PullOrCreate<Spark>("first spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->GetSceneObject().Name(), "first spark");
    EXPECT_TRUE(spark->GetSceneObject().ActiveSelf());
    // No scene is passed to the pull, so the pool has to place the new object in the running
    // engine's scene by itself.
    EXPECT_EQ(&spark->GetSceneObject().GetScene(), &engine.GetScene());

    PowderGrain* named = ObjectPool::PullOrCreate<PowderGrain>();
    EXPECT_EQ(named->GetSceneObject().Name(), "Powder Grain") << "the type's name spaced into words";
    SceneObject* plain = ObjectPool::PullOrCreate<SceneObject>();
    EXPECT_EQ(plain->Name(), "Scene Object");
}

TEST_F(ObjectPoolTest, APushedObjectIsFiledAndPulledBackByType) {
    SceneObject& holder = engine.GetScene().CreateObject("holder");
    Spark* spark = engine.GetScene().CreateObject("spark").AddComponent<Spark>();
    spark->GetTransform().SetParent(&holder.GetTransform());
    spark->GetTransform().SetPosition({4, 0, 4});

    ObjectPool::Push(spark);
    // Read after the push, so it includes the spark; the pull below must lower it by exactly one.
    const int filed = ObjectPool::currentObjectsCount;
    EXPECT_TRUE(Filed(spark->GetSceneObject()));
    EXPECT_EQ(spark->GetTransform().Position(), Vector3(4, 0, 4)) << "detached where it stood";

    // A name given to a pull is applied to a reused object too, not just to a new one.
    Spark* again = ObjectPool::PullOrCreate<Spark>("renamed");
    EXPECT_EQ(again, spark);
    EXPECT_TRUE(again->GetSceneObject().ActiveSelf());
    EXPECT_EQ(again->GetSceneObject().Name(), "renamed");
    EXPECT_EQ(ObjectPool::currentObjectsCount, filed - 1);
    EXPECT_NE(ObjectPool::PullOrCreate<Spark>("fresh"), spark) << "the stack is empty again";
}

TEST_F(ObjectPoolTest, PushingTwiceFilesOnceAndWarns) {
    Spark* spark = engine.GetScene().CreateObject("twice").AddComponent<Spark>();
    ObjectPool::Push(spark);
    const int filed = ObjectPool::currentObjectsCount;
    // Created after the first push, so that it holds nothing but the warning. Logging is switched
    // off here, and the warning still appears.
    LogCapture capture;
    ObjectPool::Push(spark);
    EXPECT_EQ(ObjectPool::currentObjectsCount, filed);
    ASSERT_EQ(capture.entries.size(), 1u);
    EXPECT_EQ(capture.entries[0].level, Log::Level::Warning);
    EXPECT_EQ(capture.entries[0].text, "Object Pool: Object you try to push is already in pool. Object Name = twice, "
                                       "ID = " +
                                           std::to_string(spark->GetSceneObject().GetInstanceID()));
}

TEST_F(ObjectPoolTest, NoneAndTemplatesAreRefused) {
    SceneObject& held = MakeTemplate("Held");
    SceneObject& doomed = engine.GetScene().CreateObject("doomed");
    // Destroy takes effect later, so doomed still exists when it is pushed, but the pool must
    // already treat it as null.
    engine.Destroy(doomed);
    LogCapture capture;
    const int before = ObjectPool::currentObjectsCount;
    ObjectPool::Push<Spark>(nullptr);
    // The Grain belongs to an object in engine.Templates(), which makes the pool refuse it as a
    // prefab.
    ObjectPool::Push(held.GetComponent<Grain>());
    ObjectPool::Push(&doomed);
    ASSERT_EQ(capture.entries.size(), 3u);
    EXPECT_EQ(capture.entries[0].text, "Object Pool: Object you try to push is null.");
    EXPECT_EQ(capture.entries[1].text, "Object Pool: Object you try to push is a prefab. (Held)");
    EXPECT_EQ(capture.entries[2].text, "Object Pool: Object you try to push is null.") << "an object on its way out";
    EXPECT_EQ(capture.Count(Log::Level::Error), 3u);
    EXPECT_EQ(ObjectPool::currentObjectsCount, before);
    EXPECT_TRUE(held.ActiveSelf());
}

TEST_F(ObjectPoolTest, AFullPoolDestroysWhatIsPushed) {
    // Fill the pool to its default capacity of 10000.
    ObjectPool::Push(engine.GetScene().CreateObject("first").AddComponent<Spark>());
    // This ends only while maxObjectsCount is at least 10000. With a lower limit the fillers would
    // be destroyed rather than filed, and the count would never get there.
    while (ObjectPool::currentObjectsCount < 10000) {
        ObjectPool::Push(&engine.GetScene().CreateObject("filler"));
    }
    SceneObject& extra = engine.GetScene().CreateObject("extra");
    const Ref<SceneObject> handle(&extra);
    LogCapture capture;
    ObjectPool::Push(&extra);
    ASSERT_EQ(capture.entries.size(), 1u);
    EXPECT_EQ(capture.entries[0].level, Log::Level::Info);
    EXPECT_EQ(capture.entries[0].text, "Object Pool: Pool is full. Destroying Object.");
    EXPECT_EQ(ObjectPool::currentObjectsCount, 10000);
    EXPECT_TRUE(extra.ActiveSelf()) << "not filed";
    engine.RunFrame(0.01f);
    EXPECT_FALSE(handle) << "destroyed at the end of the frame";

    SceneObject& owner = engine.GetScene().CreateObject("owner");
    // The handle follows the component, not its object, since the two fare differently: a full
    // pool destroys the pushed component alone.
    const Ref<Spark> spark(owner.AddComponent<Spark>());
    ObjectPool::Push(spark.Get());
    engine.RunFrame(0.01f);
    EXPECT_FALSE(spark) << "a component pushed into a full pool is destroyed";
    EXPECT_EQ(engine.GetScene().Find("owner"), &owner) << "its object stays";
}

TEST_F(ObjectPoolTest, ATemplateCopyComesBackToItsTemplate) {
    SceneObject& prefab = MakeTemplate("Grain");
    const Grain* original = prefab.GetComponent<Grain>();
    // Turns on the messages for created, pushed and pulled objects, which are compared as a whole
    // at the end.
    ObjectPool::IsLoggingEnabled = true;
    LogCapture capture;

    Grain* copy = ObjectPool::PullOrCreate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(&copy->GetSceneObject().GetScene(), &engine.GetScene());
    EXPECT_FLOAT_EQ(copy->size, 3) << "a copy of the template";
    EXPECT_EQ(copy->GetTransform().Position(), Vector3(1, 2, 3)) << "at the template's placement";
    EXPECT_EQ(copy->GetTransform().ChildCount(), 1);
    const std::uint64_t id = copy->GetSceneObject().GetInstanceID();

    SceneObject& parent = engine.GetScene().CreateObject("carrier");
    copy->GetTransform().SetParent(&parent.GetTransform());
    ObjectPool::Push(copy);
    EXPECT_TRUE(Filed(copy->GetSceneObject()));
    // Asking by type must make a new Grain although one is filed, because the copy waits under its
    // template.
    EXPECT_NE(ObjectPool::PullOrCreate<Grain>("by type"), copy) << "filed under its template, not its type";

    // Asking with the same template returns the filed copy, active, visible and without the parent
    // it had before the push.
    Grain* back = ObjectPool::PullOrCreate(original);
    EXPECT_EQ(back, copy);
    EXPECT_TRUE(back->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(back->GetSceneObject().hideInHierarchy);
    EXPECT_EQ(back->GetTransform().Parent(), nullptr);

    // One entry each for the first creation, the push and the second pull. The pull by type in
    // between created an object as well, but adds no entry.
    const std::vector<std::string> expected{
        "Object Pool: Object Created. Object Name = Grain",
        "Object Pool: Object Pushed. Object Name = Grain, ID = " + std::to_string(id),
        "Object Pool: Object Pulled. Object Name = Grain",
    };
    std::vector<std::string> logged;
    for (const Log::Entry& entry : capture.entries) {
        logged.push_back(entry.text);
    }
    EXPECT_EQ(logged, expected);
}

TEST_F(ObjectPoolTest, ACopyOfASceneObjectIsFiledByType) {
    // The model lives in the running scene instead of engine.Templates(), so its copy is not tied
    // to it and a later pull by type finds that copy.
    SceneObject& inScene = engine.GetScene().CreateObject("model");
    Grain* model = inScene.AddComponent<Grain>();
    Grain* copy = ObjectPool::PullOrCreate(model);
    ASSERT_NE(copy, model);
    ObjectPool::Push(copy);
    EXPECT_EQ(ObjectPool::PullOrCreate<Grain>("any grain"), copy) << "not recorded under the scene object";
}

TEST_F(ObjectPoolTest, AmountsOfObjects) {
    LogCapture capture;
    EXPECT_TRUE(ObjectPool::PullOrCreate<Spark>(0).empty());
    ASSERT_EQ(capture.entries.size(), 1u);
    EXPECT_EQ(capture.entries[0].text, "Object Pool: Objects create amount <= 0");
    EXPECT_EQ(capture.entries[0].level, Log::Level::Info);

    const std::vector<Spark*> three = ObjectPool::PullOrCreate<Spark>(3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[2]->GetSceneObject().Name(), "Spark");
    EXPECT_NE(three[0], three[1]);

    SceneObject& prefab = MakeTemplate("Bundle");
    EXPECT_TRUE(ObjectPool::PullOrCreate(prefab.GetComponent<Grain>(), -1).empty());
    EXPECT_EQ(capture.entries.size(), 1u) << "no message for a template and no amount";
    // Here the amount is valid and the template is null, which logs an error, unlike the silent
    // case above.
    EXPECT_TRUE(ObjectPool::PullOrCreate(static_cast<const Grain*>(nullptr), 2).empty());
    EXPECT_EQ(capture.entries.back().text, "Object Pool: Object you try to instantiate is null.");
    EXPECT_EQ(capture.entries.back().level, Log::Level::Error);
    EXPECT_EQ(ObjectPool::PullOrCreate(prefab, 2).size(), 2u);

    // Pushing a vector files each of its elements.
    ObjectPool::Push(three);
    for (Spark* spark : three) {
        EXPECT_TRUE(Filed(spark->GetSceneObject()));
    }
}

TEST_F(ObjectPoolTest, DelayedPushesRunOnTheSharedHost) {
    Spark* later = engine.GetScene().CreateObject("later").AddComponent<Spark>();
    Spark* next = engine.GetScene().CreateObject("next").AddComponent<Spark>();
    // The two waits overlap: next is due in the first frame, while later must stay active until
    // half a second has passed.
    ObjectPool::PushDelayed(later, 0.5f);
    ObjectPool::PushOnNextFrame(next);
    EXPECT_TRUE(next->GetSceneObject().ActiveSelf());
    engine.RunFrame(0.1f);
    EXPECT_TRUE(Filed(next->GetSceneObject()));
    EXPECT_TRUE(later->GetSceneObject().ActiveSelf());
    // Together with the frame above this makes six steps of 0.1, or 0.6 seconds, which is past the
    // 0.5 delay.
    for (int i = 0; i < 5; ++i) {
        engine.RunFrame(0.1f);
    }
    EXPECT_TRUE(Filed(later->GetSceneObject()));

    SceneObject& gone = engine.GetScene().CreateObject("gone");
    ObjectPool::PushDelayed(&gone, 0.1f);
    // The object is gone before its delay runs out. The waiting push must notice that and report
    // null instead of filing it.
    engine.DestroyImmediate(gone);
    LogCapture capture;
    engine.RunFrame(0.2f);
    EXPECT_TRUE(capture.Contains("Object Pool: Object you try to push is null."));
}

TEST_F(ObjectPoolTest, AnUnsafePushFilesUnderTheGivenTemplateWithoutChecks) {
    SceneObject& prefab = MakeTemplate("Unsafe");
    SceneObject& stray = engine.GetScene().CreateObject("stray");
    stray.AddComponent<Grain>();
    const int before = ObjectPool::currentObjectsCount;
    // The stray is no copy of this prefab; the id passed in alone decides where it is filed.
    // Pushing it twice leaves two entries for one object, so both pulls below return the same
    // Grain and bring the count back to where it began.
    ObjectPool::PushUnsafe(&stray, prefab.GetInstanceID());
    ObjectPool::PushUnsafe(&stray, prefab.GetInstanceID());
    EXPECT_EQ(ObjectPool::currentObjectsCount, before + 2) << "no duplicate test";
    EXPECT_TRUE(Filed(stray));
    EXPECT_EQ(ObjectPool::PullOrCreate(prefab.GetComponent<Grain>()), stray.GetComponent<Grain>());
    EXPECT_EQ(ObjectPool::PullOrCreate(prefab.GetComponent<Grain>()), stray.GetComponent<Grain>());
    EXPECT_EQ(ObjectPool::currentObjectsCount, before);
}

TEST_F(ObjectPoolTest, AFiledObjectDestroyedElsewhereIsDropped) {
    Spark* spark = engine.GetScene().CreateObject("short-lived").AddComponent<Spark>();
    ObjectPool::Push(spark);
    const int filed = ObjectPool::currentObjectsCount;
    // Destroys the object while the pool still counts it. The next pull has to discard the dead
    // entry, which lowers the count by one, and create a new object.
    engine.DestroyImmediate(spark->GetSceneObject());
    Spark* pulled = ObjectPool::PullOrCreate<Spark>("new");
    ASSERT_NE(pulled, nullptr);
    EXPECT_EQ(pulled->GetSceneObject().Name(), "new");
    EXPECT_EQ(ObjectPool::currentObjectsCount, filed - 1) << "no longer counted";
}

TEST_F(ObjectPoolTest, AFiledObjectWithoutTheAskedComponentStaysFiled) {
    SceneObject& prefab = MakeTemplate("Mixed");
    Grain* copy = ObjectPool::PullOrCreate(prefab.GetComponent<Grain>());
    SceneObject& object = copy->GetSceneObject();
    ObjectPool::Push(copy);
    // Removes just the Grain; its object stays in the pool under the template.
    engine.DestroyImmediate(*copy);
    const int filed = ObjectPool::currentObjectsCount;

    Grain* other = ObjectPool::PullOrCreate(prefab.GetComponent<Grain>());
    EXPECT_NE(&other->GetSceneObject(), &object) << "a new copy: the filed one has no Grain now";
    EXPECT_TRUE(Filed(object));
    // The filed object was passed over, not taken out, and the new copy never entered the pool, so
    // the count is unchanged.
    EXPECT_EQ(ObjectPool::currentObjectsCount, filed);
    // Asking for the object rather than its Grain needs no component, so the entry passed over
    // before now fits.
    EXPECT_EQ(ObjectPool::PullOrCreate(&prefab), &object) << "the object itself is still there for the asking";
}

} // namespace
} // namespace powder
