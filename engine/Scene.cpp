/*
 * Owns its objects in a flat array, while the hierarchy is linked through transforms that start at
 * the list of roots. Array order is not hierarchy order, because removal moves the last object
 * into the gap, so searches walk Roots() instead. Each object stores its own array index, which
 * creation and removal keep in step.
 */
#include "engine/Scene.h"

#include "engine/Behaviour.h"

namespace powder {

Scene::Scene(bool running) : running(running) {}

Scene::~Scene() {
    // Nothing walks the hierarchy while the objects go, so their links need no undoing.
    firstRoot = lastRoot = nullptr;
    objects.clear();
}

SceneObject& Scene::CreateObject(std::string name) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& object = *owned;
    object.sceneIndex = objects.size();
    objects.push_back(std::move(owned));
    // A null parent puts the object in the list of roots, where Find and the type searches start.
    object.transform.LinkUnder(nullptr);
    return object;
}

namespace {

// An object is tested before its children, and a whole subtree before the next sibling. Inactive
// objects match too.
SceneObject* FindIn(Transform& t, std::string_view name) {
    if (t.GetSceneObject().Name() == name) {
        return &t.GetSceneObject();
    }
    for (Transform* child : t.Children()) {
        if (SceneObject* found = FindIn(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

SceneObject* Scene::Find(std::string_view name) const {
    for (Transform* root : Roots()) {
        if (SceneObject* found = FindIn(*root, name)) {
            return found;
        }
    }
    return nullptr;
}

bool Scene::IsLive(const Component* component) {
    if (auto* behaviour = dynamic_cast<const Behaviour*>(component)) {
        return behaviour->IsActiveAndEnabled() && !behaviour->IsDestroying();
    }
    return component->GetSceneObject().ActiveInHierarchy() && !component->IsDestroying();
}

std::unique_ptr<SceneObject> Scene::Remove(SceneObject& object) {
    const std::size_t index = object.sceneIndex;
    std::unique_ptr<SceneObject> owned = std::move(objects[index]);
    if (index + 1 != objects.size()) {
        // With objects 0 to 4, removing 1 moves 4 into slot 1 and gives it index 1. Removing the
        // last needs no move.
        objects[index] = std::move(objects.back());
        objects[index]->sceneIndex = index;
    }
    objects.pop_back();
    return owned;
}

} // namespace powder
