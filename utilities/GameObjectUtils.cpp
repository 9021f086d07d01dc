#include "utilities/GameObjectUtils.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace powder {

bool GameObjectUtils::IsPrefab(const SceneObject& object) {
    // Templates live in a held scene of their own, which no scene load ever adds to the running one.
    return !object.GetScene().IsRunning();
}

bool GameObjectUtils::IsPrefab(const Component& component) {
    return IsPrefab(component.GetSceneObject());
}

void GameObjectUtils::SetActive(Component& component, bool isActive) {
    component.GetSceneObject().SetActive(isActive);
}

bool GameObjectUtils::IsGameObjectActive(const Component& component) {
    return component.GetSceneObject().ActiveSelf();
}

} // namespace powder
