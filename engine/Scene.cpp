#include "engine/Scene.h"

#include "engine/Behaviour.h"

namespace powder {

Scene::Scene(bool running) : running(running) {}

Scene::~Scene() {
    // Children before parents is not needed: nothing is walked while the objects go.
    firstRoot = lastRoot = nullptr;
    objects.clear();
}

SceneObject& Scene::CreateObject(std::string name) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& object = *owned;
    object.sceneIndex = objects.size();
    objects.push_back(std::move(owned));
    object.transform.LinkUnder(nullptr);
    return object;
}

SceneObject* Scene::Find(std::string_view name) const {
    for (Transform* root : Roots()) {
        std::vector<Transform*> stack{root};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (t->GetSceneObject().Name() == name) {
                return &t->GetSceneObject();
            }
            std::vector<Transform*> children;
            for (Transform* child : t->Children()) {
                children.push_back(child);
            }
            stack.insert(stack.end(), children.rbegin(), children.rend());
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
        objects[index] = std::move(objects.back());
        objects[index]->sceneIndex = index;
    }
    objects.pop_back();
    return owned;
}

} // namespace powder
