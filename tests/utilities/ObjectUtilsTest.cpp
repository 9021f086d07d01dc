/*
 * Separates a reference that was never set from one whose object is gone, and fixes when
 * SafeDestroy takes effect. A Ref reads false once its object is destroyed, yet
 * ObjectUtils::IsNull still answers false for it. SafeDestroy leaves its target alive until a
 * frame has run, and takes a reference, a Ref or a raw pointer.
 */
#include "utilities/ObjectUtils.h"

#include "engine/runtime/Engine.h"
#include "utilities/ObjectExtention.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

TEST(ObjectUtils, OnlyANeverSetReferenceIsNull) {
    Engine engine;
    SceneObject& object = engine.GetScene().CreateObject("doomed");
    const Ref<SceneObject> handle(&object);
    EXPECT_TRUE(ObjectUtils::IsNull(Ref<SceneObject>()));
    EXPECT_TRUE(ObjectUtils::IsNull(static_cast<const Object*>(nullptr)));
    EXPECT_FALSE(ObjectUtils::IsNull(handle));
    EXPECT_FALSE(ObjectUtils::IsNull(&object));
    engine.DestroyImmediate(object);
    EXPECT_FALSE(handle) << "the engine's test reads destroyed";
    EXPECT_FALSE(ObjectUtils::IsNull(handle)) << "but a destroyed object still referenced is not null";
}

TEST(ObjectExtention, SafeDestroyWaitsForTheEndOfTheFrame) {
    Engine engine;
    SceneObject& object = engine.GetScene().CreateObject("burnt");
    const Ref<SceneObject> handle(&object);
    ObjectExtention::SafeDestroy(object);
    EXPECT_TRUE(handle);
    EXPECT_EQ(engine.GetScene().Find("burnt"), &object);
    engine.RunFrame(0.01f);
    EXPECT_FALSE(handle);

    ObjectExtention::SafeDestroy(handle); // destroyed already: nothing
    ObjectExtention::SafeDestroy(static_cast<Object*>(nullptr));
    engine.RunFrame(0.01f);
}

TEST(ObjectExtention, SafeDestroyOfAComponentKeepsItsObject) {
    struct Grain : Behaviour {};
    Engine engine;
    SceneObject& object = engine.GetScene().CreateObject("grain");
    Ref<Grain> grain(object.AddComponent<Grain>());
    ObjectExtention::SafeDestroy(grain);
    // Destruction is deferred, so the handle still reads as alive here. The frame that follows
    // removes just the component, and Find must return the same object afterwards.
    EXPECT_TRUE(grain);
    engine.RunFrame(0.01f);
    EXPECT_FALSE(grain);
    EXPECT_EQ(engine.GetScene().Find("grain"), &object);
}

} // namespace
} // namespace powder
