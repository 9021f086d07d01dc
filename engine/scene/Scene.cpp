#include "engine/scene/Scene.h"

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneHost.h"

namespace powder {

Scene::Scene(bool running) : running(running) {}

Scene::~Scene() {
    // Nothing walks the hierarchy while the objects go, so their links need no undoing.
    firstRoot = lastRoot = nullptr;
    objects.clear();
}

void* Scene::FindService(const void* key) {
    for (ServiceEntry& entry : services) {
        if (entry.key == key) {
            // A maker that returns null leaves `made` null, so the next request calls it again.
            if (entry.made == nullptr) {
                entry.made = entry.make();
            }
            return entry.made;
        }
    }
    return nullptr;
}

void Scene::AddService(const void* key, std::function<void*()> make) {
    // Offering a key again drops the old entry with its cached pointer, so the next lookup runs
    // the new maker.
    std::erase_if(services, [key](const ServiceEntry& entry) { return entry.key == key; });
    services.push_back(ServiceEntry{key, std::move(make)});
}

EngineContext& Scene::Context() const {
    return host != nullptr ? static_cast<EngineContext&>(*host) : EngineContext::Active();
}

SceneObject& Scene::CreateObject(std::string name) {
    const EngineContext::Scope scope(Context());
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& object = *owned;
    object.sceneIndex = objects.size();
    objects.push_back(std::move(owned));
    object.transform.LinkUnder(nullptr);
    return object;
}

namespace {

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

bool Scene::IsLiveComponent(const Component& component) const {
    if (componentIndex.Is<Behaviour>(component)) {
        const auto& behaviour = static_cast<const Behaviour&>(component);
        return behaviour.IsActiveAndEnabled() && !behaviour.IsDestroying();
    }
    return component.GetSceneObject().ActiveInHierarchy() && !component.IsDestroying();
}

bool Scene::FirstReportOfMissing(std::uint64_t instanceId, std::string_view field) {
    return reportedMissing.emplace(instanceId, std::string(field)).second;
}

std::unique_ptr<SceneObject> Scene::Remove(SceneObject& object) {
    for (const auto& c : object.components) {
        componentIndex.Remove(*c);
    }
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
