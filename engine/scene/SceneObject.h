#pragma once

#include "engine/core/EngineContext.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentIndex.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace powder {

class Behaviour;
class Collider;
class Collider2D;
class Scene;
struct Collision;
struct Collision2D;

namespace internal {
/// Lets copies be made of every component type ever added, registered by name or not.
void RememberComponentType(const std::type_info& type, Component* (*factory)(SceneObject&));
} // namespace internal

/// An object of the scene graph: a transform, components, an active flag, a layer and a tag. The scene owns it.
class SceneObject final : public Object {
public:
    explicit SceneObject(Scene& scene, std::string name = "SceneObject");
    ~SceneObject() override;

    Scene& GetScene() const { return *scene; }
    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    /// Switches the own flag; enable and disable hooks run at once for the subtree whose state changes.
    void SetActive(bool value);

    int Layer() const { return layer; }
    /// Physics sees the new layer at its next step or query.
    void SetLayer(int value);
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }

    bool hideInHierarchy = false;
    bool keepAcrossLoads = false;

    /// Adds a component of type T; on an active object its creation and enable hooks run before this returns.
    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>);
        static const bool remembered =
            (internal::RememberComponentType(typeid(T),
                                             [](SceneObject& o) -> Component* { return o.AddComponent<T>(); }),
             true);
        (void)remembered;
        // Made in the handle table of the engine that runs this object's scene, whichever is active.
        static const std::uint32_t typeId = internal::ComponentTypeId(typeid(T));
        const EngineContext::Scope scope(Context());
        auto owned = std::make_unique<T>();
        T* component = owned.get();
        component->typeId = typeId;
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            SetHooks(*component, HooksOf<T>());
        }
        Attach(std::move(owned));
        return component;
    }
    /// Adds a component made by the registry under its data-file type name; null when the name is unknown.
    Component* AddComponent(std::string_view typeName);

    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_base_of_v<T, Transform>) {
            return const_cast<Transform*>(&transform);
        } else {
            for (const auto& c : components) {
                if (index->Is<T>(*c)) {
                    return CastTo<T>(c.get());
                }
            }
            return nullptr;
        }
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        if constexpr (std::is_base_of_v<T, Transform>) {
            out.push_back(const_cast<Transform*>(&transform));
        }
        for (const auto& c : components) {
            if (index->Is<T>(*c)) {
                out.push_back(CastTo<T>(c.get()));
            }
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    /// First T on this object or a descendant, root first then depth first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) {
            return nullptr;
        }
        if constexpr (!std::is_base_of_v<T, Transform>) {
            if (index->CountOf<T>() == 0) {
                return nullptr;
            }
        }
        return FirstInChildren<T>(includeInactive);
    }
    /// Every T on this object and its descendants, root first then depth first, each object's in the order
    /// added; inactive objects only when asked. Costs the smaller of the subtree's size and the scene's count of
    /// Ts.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) {
            return;
        }
        if constexpr (!std::is_base_of_v<T, Transform>) {
            const std::size_t count = index->CountOf<T>();
            if (count == 0) {
                return;
            }
            if (count * indexedShare < transform.SubtreeSize()) {
                std::vector<Component*> found;
                for (const std::vector<Component*>* list : index->ListsOf<T>()) {
                    for (Component* c : *list) {
                        const SceneObject& o = c->GetSceneObject();
                        if ((includeInactive || o.activeInHierarchy) &&
                            (&o == this || o.transform.IsChildOf(transform))) {
                            found.push_back(c);
                        }
                    }
                }
                ComponentIndex::SortInHierarchyOrder(found);
                for (Component* c : found) {
                    out.push_back(CastTo<T>(c));
                }
                return;
            }
        }
        CollectInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t != nullptr; t = t->Parent()) {
            if (T* found = t->GetSceneObject().GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    /// Every component but the transform, in the order added.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    friend class PhysicsWorld;
    friend class Physics2D;

    /// A look-up takes the scene's lists of a type over a walk when the type has fewer components in the whole
    /// scene than this share of the objects walked: each costs a few steps up its chain and a sort.
    static constexpr std::size_t indexedShare = 4;

    /// From a component known to be a T.
    template <class T>
    static T* CastTo(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(c);
        } else {
            // An interface: a cross-cast.
            return dynamic_cast<T*>(c);
        }
    }
    template <class T>
    T* FirstInChildren(bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (Transform* child : transform.Children()) {
            if (T* found = child->GetSceneObject().FirstInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy) {
            return;
        }
        GetComponents(out);
        for (Transform* child : transform.Children()) {
            child->GetSceneObject().CollectInChildren(out, includeInactive);
        }
    }

    /// The context new components of this object are made in (see `Scene::Context`).
    EngineContext& Context() const;
    void Attach(std::unique_ptr<Component> component);
    static void SetHooks(Behaviour& behaviour, std::uint8_t hooks);
    /// Which per-frame hooks T overrides: the frame loop walks only those behaviours.
    template <class T>
    static constexpr std::uint8_t HooksOf() {
        using Plain = void (Behaviour::*)();
        using OnCollision = void (Behaviour::*)(const Collision&);
        using OnTrigger = void (Behaviour::*)(Collider&);
        const bool contact =
            !std::is_same_v<decltype(&T::OnCollisionEnter), OnCollision> ||
            !std::is_same_v<decltype(&T::OnCollisionStay), OnCollision> ||
            !std::is_same_v<decltype(&T::OnCollisionExit), OnCollision> ||
            !std::is_same_v<decltype(&T::OnTriggerEnter), OnTrigger> ||
            !std::is_same_v<decltype(&T::OnTriggerStay), OnTrigger> ||
            !std::is_same_v<decltype(&T::OnTriggerExit), OnTrigger> ||
            !std::is_same_v<decltype(&T::OnCollisionEnter2D), void (Behaviour::*)(const Collision2D&)> ||
            !std::is_same_v<decltype(&T::OnTriggerEnter2D), void (Behaviour::*)(Collider2D&)>;
        return (std::is_same_v<decltype(&T::Update), Plain> ? 0 : 1) |
               (std::is_same_v<decltype(&T::FixedUpdate), Plain> ? 0 : 2) |
               (std::is_same_v<decltype(&T::LateUpdate), Plain> ? 0 : 4) | (contact ? 8 : 0);
    }
    /// Recomputes the cached hierarchy flag of this subtree, running hooks for behaviours whose state changed.
    void RefreshActive(bool parentActive);

    Scene* scene;
    /// The scene's index of components by type.
    ComponentIndex* index;
    std::size_t sceneIndex = 0;
    Transform transform;
    std::vector<std::unique_ptr<Component>> components;
    std::string tag = "Untagged";
    int layer = 0;
    /// Enabled behaviours here that override a contact or trigger hook; physics skips objects with none.
    std::uint32_t contactListeners = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
};

} // namespace powder

namespace powder::internal {

template <class T>
bool RefFieldOf<T>::SetFromSceneObject(SceneObject& target) {
    if constexpr (std::is_base_of_v<T, SceneObject>) {
        ref = &target;
        return true;
    } else if constexpr (std::is_base_of_v<Component, T>) {
        T* component = target.GetComponent<T>();
        if (component == nullptr) {
            return false;
        }
        ref = component;
        return true;
    } else {
        return Set(&target);
    }
}

} // namespace powder::internal
