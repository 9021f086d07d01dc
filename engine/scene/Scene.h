#pragma once

#include "engine/scene/ComponentIndex.h"
#include "engine/scene/SceneObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace powder {

class SceneHost;

/// Owns SceneObjects and keeps the ordered list of roots. The running scene calls behaviour hooks; a held scene
/// (templates) keeps objects that never run.
class Scene {
public:
    explicit Scene(bool running);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool IsRunning() const { return running; }

    /// The frame loop running this scene; null for a scene that no loop runs.
    SceneHost* Host() const { return host; }

    /// A facility of this scene's host (its physics world, say), made on first use; null when none is offered.
    template <class T>
    T* Service() {
        return static_cast<T*>(FindService(ServiceKey<T>()));
    }
    /// Offers a facility, made by `make` when first asked for.
    template <class T>
    void OfferService(std::function<T*()> make) {
        AddService(ServiceKey<T>(), [make = std::move(make)]() -> void* { return make(); });
    }

    /// A new, empty, active root object, made in the host's handle table.
    SceneObject& CreateObject(std::string name = "SceneObject");
    /// The context new objects of this scene are made in: its host's, or the active one for a scene no loop runs.
    EngineContext& Context() const;

    Transform::ChildRange Roots() const { return Transform::ChildRange(firstRoot); }
    std::size_t ObjectCount() const { return objects.size(); }

    /// First object with the name, in hierarchy order; null when there is none.
    SceneObject* Find(std::string_view name) const;

    /// Every T in the scene in hierarchy order: the root first, then depth first. Behaviours only when active
    /// and enabled, other components only on active objects, unless `includeInactive`. Costs the smaller of the
    /// scene's size and its count of Ts.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        if (Gather<T>(includeInactive, false)) {
            for (Component* c : gathered) {
                out.push_back(SceneObject::CastTo<T>(c));
            }
        } else {
            for (Transform* root : Roots()) {
                root->GetSceneObject().CollectInChildren(out, includeInactive);
            }
        }
        if (!includeInactive) {
            std::erase_if(out, [this](T* c) { return !IsLive(c); });
        }
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        FindObjectsOfType(out, includeInactive);
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if (Gather<T>(includeInactive, true)) {
            return gathered.empty() ? nullptr : SceneObject::CastTo<T>(gathered.front());
        }
        std::vector<T*> found;
        for (Transform* root : Roots()) {
            found.clear();
            root->GetSceneObject().CollectInChildren(found, includeInactive);
            for (T* c : found) {
                if (includeInactive || IsLive(c)) {
                    return c;
                }
            }
        }
        return nullptr;
    }

    /// The scene's components by type.
    ComponentIndex& Index() { return componentIndex; }

    /// Advances whenever a transform of this scene moves or one of its objects changes layer, so physics can skip
    /// its scan of placements when nothing moved.
    std::uint64_t PlacementStamp() const { return placementStamp; }
    /// Advances whenever a behaviour of this scene that overrides a contact or trigger hook is enabled or
    /// disabled, so physics can keep its note of which pairs have listeners until it does.
    std::uint64_t ContactListenerStamp() const { return contactListenerStamp; }

    /// True the first time a missing required reference is reported for this object and field, so that a broken
    /// reference is logged once rather than every frame.
    bool FirstReportOfMissing(std::uint64_t instanceId, std::string_view field);

private:
    friend class SceneObject;
    friend class Transform;
    friend class Engine;

    template <class T>
    bool IsLive(const T* component) const {
        const Component* c;
        if constexpr (std::is_base_of_v<Component, T>) {
            c = component;
        } else {
            c = dynamic_cast<const Component*>(component);
        }
        return IsLiveComponent(*c);
    }
    bool IsLiveComponent(const Component& component) const;

    /// Puts in `gathered` the scene's Ts that a look-up returns (live ones only, unless `includeInactive`), in
    /// hierarchy order, and only the first when `firstOnly`: true when the index serves. False when there are
    /// too many to beat a walk over the scene, which the caller then takes.
    template <class T>
    bool Gather(bool includeInactive, bool firstOnly) const {
        gathered.clear();
        if constexpr (std::is_base_of_v<T, Transform>) {
            return false;
        } else {
            const std::size_t count = componentIndex.CountOf<T>();
            if (count * SceneObject::indexedShare >= objects.size() && count > 1) {
                return false;
            }
            for (const std::vector<Component*>* list : componentIndex.ListsOf<T>()) {
                for (Component* c : *list) {
                    if (includeInactive || IsLiveComponent(*c)) {
                        gathered.push_back(c);
                    }
                }
            }
            ComponentIndex::SortInHierarchyOrder(gathered);
            if (firstOnly && !gathered.empty()) {
                gathered.resize(1);
            }
            return true;
        }
    }

    template <class T>
    static const void* ServiceKey() {
        static const char key = 0;
        return &key;
    }
    void* FindService(const void* key);
    void AddService(const void* key, std::function<void*()> make);

    struct ServiceEntry {
        const void* key;
        std::function<void*()> make;
        void* made = nullptr;
    };

    /// Takes the object out of the scene's ownership (the caller keeps it alive until it is safe to free).
    std::unique_ptr<SceneObject> Remove(SceneObject& object);

    bool running;
    SceneHost* host = nullptr;
    /// Caches what it has learnt of types, so look-ups that change nothing in the scene still write to it.
    mutable ComponentIndex componentIndex;
    mutable std::vector<Component*> gathered;
    std::vector<ServiceEntry> services;
    std::vector<std::unique_ptr<SceneObject>> objects;
    Transform* firstRoot = nullptr;
    Transform* lastRoot = nullptr;
    std::set<std::pair<std::uint64_t, std::string>> reportedMissing;
    std::uint64_t placementStamp = 0;
    std::uint64_t contactListenerStamp = 0;
};

} // namespace powder
