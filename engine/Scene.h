#pragma once

#include "engine/SceneObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace powder {

/// Owns SceneObjects and keeps the ordered list of roots. The running scene calls behaviour hooks; a held scene
/// (templates) keeps objects that never run.
class Scene {
public:
    explicit Scene(bool running);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool IsRunning() const { return running; }

    /// A new, empty, active root object.
    SceneObject& CreateObject(std::string name = "SceneObject");

    Transform::ChildRange Roots() const { return Transform::ChildRange(firstRoot); }
    std::size_t ObjectCount() const { return objects.size(); }

    /// First object with the name, in hierarchy order; null when there is none.
    SceneObject* Find(std::string_view name) const;

    /// Every T in the scene in hierarchy order: the root first, then depth first. Behaviours only when active
    /// and enabled, other components only on active objects, unless `includeInactive`.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (Transform* root : Roots()) {
            root->GetSceneObject().GetComponentsInChildren(out, includeInactive);
        }
        if (!includeInactive) {
            std::erase_if(out, [](T* c) { return !IsLive(c); });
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
        for (Transform* root : Roots()) {
            std::vector<T*> found;
            root->GetSceneObject().GetComponentsInChildren(found, includeInactive);
            for (T* c : found) {
                if (includeInactive || IsLive(c)) {
                    return c;
                }
            }
        }
        return nullptr;
    }

private:
    friend class SceneObject;
    friend class Transform;
    friend class Engine;

    static bool IsLive(const Component* component);

    /// Takes the object out of the scene's ownership (the caller keeps it alive until it is safe to free).
    std::unique_ptr<SceneObject> Remove(SceneObject& object);

    bool running;
    std::vector<std::unique_ptr<SceneObject>> objects;
    Transform* firstRoot = nullptr;
    Transform* lastRoot = nullptr;
};

} // namespace powder
