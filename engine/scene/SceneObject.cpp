#include "engine/scene/SceneObject.h"

#include "engine/routines/RoutineScheduler.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"

namespace powder {

SceneObject::SceneObject(Scene& scene, std::string name) : scene(&scene), index(&scene.Index()) {
    SetName(std::move(name));
    transform.owner = this;
}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int value) {
    if (layer != value) {
        layer = value;
        ++scene->placementStamp;
        transform.NotifyWatch();
    }
}

EngineContext& SceneObject::Context() const {
    return scene->Context();
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    ComponentRegistry::ComponentFactory factory = ComponentRegistry::FindComponent(typeName);
    return factory != nullptr ? factory(*this) : nullptr;
}

void SceneObject::SetHooks(Behaviour& behaviour, std::uint8_t hooks) {
    behaviour.hooks = hooks;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->owner = this;
    Component* raw = component.get();
    components.push_back(std::move(component));
    index->Add(*raw);
    Behaviour* behaviour = index->Is<Behaviour>(*raw) ? static_cast<Behaviour*>(raw) : nullptr;
    SceneHost* host = scene->Host();
    if (behaviour != nullptr && activeInHierarchy && host != nullptr && host->HooksRun(*this)) {
        host->Awaken(*behaviour);
    }
}

void SceneObject::SetActive(bool value) {
    if (activeSelf == value) {
        return;
    }
    activeSelf = value;
    Transform* parent = transform.Parent();
    // A root counts as having an active parent. Under an inactive parent the own flag changes but
    // the combined one stays false, so no hook runs.
    RefreshActive(parent == nullptr || parent->GetSceneObject().ActiveInHierarchy());
}

void SceneObject::RefreshActive(bool parentActive) {
    const bool now = activeSelf && parentActive;
    if (now == activeInHierarchy) {
        return;
    }
    activeInHierarchy = now;
    SceneHost* host = scene->Host();
    if (host != nullptr && host->HooksRun(*this)) {
        SceneHost& engine = *host;
        // Index loop: a hook may add components to this object.
        for (std::size_t i = 0; i < components.size(); ++i) {
            if (!index->Is<Behaviour>(*components[i])) {
                continue;
            }
            auto* behaviour = static_cast<Behaviour*>(components[i].get());
            if (behaviour->IsDestroying()) {
                continue;
            }
            if (now) {
                if (!behaviour->awoken) {
                    engine.Awaken(*behaviour);
                } else if (behaviour->enabled) {
                    engine.Enable(*behaviour);
                }
            } else {
                if (behaviour->live) {
                    engine.Disable(*behaviour);
                }
                // A deactivated object's routines stop, as its behaviours no longer run.
                engine.Scheduler().StopAll(*behaviour);
            }
        }
    }
    for (Transform* child : transform.Children()) {
        child->GetSceneObject().RefreshActive(now);
    }
}

} // namespace powder
