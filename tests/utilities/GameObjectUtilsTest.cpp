/*
 * Uses a real Engine to check that a prefab is recognised by where its object lives, and that the
 * active flag can be read and written through a component.
 */
#include "utilities/GameObjectUtils.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

class Probe : public Behaviour {};

TEST(GameObjectUtils, TemplatesAreThePrefabs) {
    Engine engine;
    SceneObject& held = engine.Templates().CreateObject("template");
    Probe& heldProbe = *held.AddComponent<Probe>();
    SceneObject& live = engine.GetScene().CreateObject("live");
    EXPECT_TRUE(GameObjectUtils::IsPrefab(held));
    EXPECT_TRUE(GameObjectUtils::IsPrefab(heldProbe));
    EXPECT_FALSE(GameObjectUtils::IsPrefab(live));
    // The source is a template, yet its copy is no prefab, so the answer cannot rest on an
    // object's origin.
    EXPECT_FALSE(GameObjectUtils::IsPrefab(engine.Instantiate(held))) << "a copy belongs to the running scene";
}

TEST(GameObjectUtils, ActiveFlagOfTheComponentsObject) {
    Engine engine;
    SceneObject& parent = engine.GetScene().CreateObject("parent");
    SceneObject& child = engine.GetScene().CreateObject("child");
    child.GetTransform().SetParent(&parent.GetTransform());
    Probe& probe = *child.AddComponent<Probe>();
    // Switching off the parent alone separates the child's own flag from its effective state in
    // the hierarchy.
    parent.SetActive(false);
    EXPECT_TRUE(GameObjectUtils::IsGameObjectActive(probe)) << "its own flag, whatever its parent's";
    GameObjectUtils::SetActive(probe, false);
    EXPECT_FALSE(child.ActiveSelf());
    EXPECT_FALSE(GameObjectUtils::IsGameObjectActive(probe));
}

} // namespace
} // namespace powder
