#pragma once

#include "engine/core/EngineLocal.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneObject.h"
#include "routines/CoroutineUtils.h"
#include "utilities/StringUtils.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace powder {

namespace internal {
/// What the pool works on: scene objects, and components through their objects.
template <class T>
concept Poolable = std::is_same_v<T, SceneObject> || std::is_base_of_v<Component, T>;
} // namespace internal

/// A process-wide store of inactive SceneObjects kept for reuse. Push files an object (deactivated, without
/// parent, hidden from the hierarchy view): under its template when it was pulled from a template held outside
/// the running scene, otherwise under the type named at the push. Pulls reactivate a filed object of that
/// template or type, or make a new one. T is SceneObject or a component type; the pool works on T's SceneObject.
/// Every message goes to the engine's log behind "Object Pool: ". Main thread only.
///
/// A filed object that someone else destroys is no longer filed: the pool drops it (and stops counting it) the
/// next time it pushes or pulls. A pull takes the topmost filed object that has the component asked for; one
/// without it stays filed.
class ObjectPool {
public:
    /// Most objects filed at once.
    static inline EngineLocal<int> maxObjectsCount{10000};
    /// Objects filed now.
    static inline EngineLocal<int> currentObjectsCount{0};
    /// When false, filed objects are hidden from the hierarchy view (no effect on play).
    static inline EngineLocal<bool> showPulledObjectsInHierarchy{false};
    /// When true, every push, pull and creation is logged.
    static inline EngineLocal<bool> IsLoggingEnabled{false};

    /// An object like the template: one filed under the template, else one filed under T, else a new copy of the
    /// template at its placement and without parent. Null for a null template.
    template <internal::Poolable T>
    static T* PullOrCreate(const T* original) {
        if (original == nullptr) {
            return nullptr;
        }
        return static_cast<T*>(PullOrCreateFrom(Owner(*original), typeid(T), &ComponentObject<T>,
                                                [original]() -> Object* { return Copy(*original); }));
    }
    template <internal::Poolable T>
    static T* PullOrCreate(const T& original) {
        return PullOrCreate(&original);
    }

    /// That many results of PullOrCreate(original), in order; none for an amount of 0 or less, and none, with the
    /// error "Object you try to instantiate is null.", for a null template.
    template <internal::Poolable T>
    static std::vector<T*> PullOrCreate(const T* original, int amount) {
        std::vector<T*> results;
        if (amount <= 0) {
            return results;
        }
        if (original == nullptr) {
            WriteLog(Log::Level::Error, "Object you try to instantiate is null.");
            return results;
        }
        for (int i = 0; i < amount; ++i) {
            results.push_back(PullOrCreate(original));
        }
        return results;
    }
    template <internal::Poolable T>
    static std::vector<T*> PullOrCreate(const T& original, int amount) {
        return PullOrCreate(&original, amount);
    }

    /// An object filed under T, given that name; else a new SceneObject of that name with a new component T.
    template <internal::Poolable T>
    static T* PullOrCreate(std::string name) {
        if (SceneObject* filed = PullByType(typeid(T), &ComponentObject<T>)) {
            filed->SetName(std::move(name));
            return ComponentOf<T>(*filed);
        }
        SceneObject& made = Engine::Active().GetScene().CreateObject(std::move(name));
        if constexpr (std::is_same_v<T, SceneObject>) {
            return &made;
        } else if constexpr (std::is_same_v<T, Transform>) {
            return &made.GetTransform();
        } else {
            return made.AddComponent<T>();
        }
    }

    /// PullOrCreate(name) with T's name spaced into words ("PowderGrain" gives "Powder Grain").
    template <internal::Poolable T>
    static T* PullOrCreate() {
        return PullOrCreate<T>(StringUtils::AddSpaces(TypeName(typeid(T))));
    }

    /// That many results of PullOrCreate(); none, with the message "Objects create amount <= 0", for an amount of
    /// 0 or less.
    template <internal::Poolable T>
    static std::vector<T*> PullOrCreate(int amount) {
        std::vector<T*> results;
        if (amount <= 0) {
            WriteLog(Log::Level::Info, "Objects create amount <= 0");
            return results;
        }
        for (int i = 0; i < amount; ++i) {
            results.push_back(PullOrCreate<T>());
        }
        return results;
    }

    /// Files the object: refused for none (error), for a template outside the running scene (error) and when the
    /// pool is full (the object is destroyed); otherwise deactivated, detached and filed under its template or T.
    template <internal::Poolable T>
    static void Push(T* object) {
        PushObject(object != nullptr ? Live(Owner(*object)) : nullptr, object, typeid(T));
    }
    template <internal::Poolable T>
    static void Push(const std::vector<T*>& objects) {
        for (T* object : objects) {
            Push(object);
        }
    }
    /// Pushes the object `time` seconds later, from a routine on the shared host. An object destroyed meanwhile
    /// is refused as none.
    template <internal::Poolable T>
    static void PushDelayed(T* object, float time) {
        CoroutineUtils::Start(CoroutineUtils::Delay(time, [ref = Ref<T>(object)] { Push(ref.Get()); }));
    }
    /// Pushes the object on the next frame, from a routine on the shared host.
    template <internal::Poolable T>
    static void PushOnNextFrame(T* object) {
        CoroutineUtils::Start(CoroutineUtils::ExecuteAfter([ref = Ref<T>(object)] { Push(ref.Get()); }, nullptr));
    }
    /// Files the object under the template identity `prefabId` without any check (a null object is ignored).
    template <internal::Poolable T>
    static void PushUnsafe(T* object, std::uint64_t prefabId) {
        if (object != nullptr) {
            PushUnsafeObject(Owner(*object), prefabId);
        }
    }

private:
    using ComponentGetter = Object* (*)(SceneObject&);
    using Copier = std::function<Object*()>;

    template <internal::Poolable T>
    static T* ComponentOf(SceneObject& object) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return &object;
        } else {
            return object.GetComponent<T>();
        }
    }
    /// ComponentOf as an untyped getter, for the parts that are not templates.
    template <internal::Poolable T>
    static Object* ComponentObject(SceneObject& object) {
        return ComponentOf<T>(object);
    }

    static SceneObject& Owner(const SceneObject& object) { return const_cast<SceneObject&>(object); }
    static SceneObject& Owner(const Component& component) { return component.GetSceneObject(); }
    /// Null for an object on its way out.
    static SceneObject* Live(SceneObject& object) { return object.IsDestroying() ? nullptr : &object; }

    template <internal::Poolable T>
    static Object* Copy(const T& original) {
        const SceneObject& source = Owner(original);
        const Transform& placement = source.GetTransform();
        SceneObject& copy = Engine::Of(source).Instantiate(source, nullptr, placement.Position(), placement.Rotation());
        if constexpr (std::is_same_v<T, SceneObject>) {
            return &copy;
        } else if constexpr (std::is_same_v<T, Transform>) {
            return &copy.GetTransform();
        } else {
            // The copy mirrors the original component for component.
            const auto& from = source.Components();
            for (std::size_t i = 0; i < from.size(); ++i) {
                if (from[i].get() == &original) {
                    return copy.Components()[i].get();
                }
            }
            return nullptr;
        }
    }

    static Object* PullOrCreateFrom(SceneObject& templateObject, const std::type_info& type, ComponentGetter component,
                                    const Copier& copy);
    static SceneObject* PullByType(const std::type_info& type, ComponentGetter component);
    static void PushObject(SceneObject* owner, Object* passed, const std::type_info& type);
    static void PushUnsafeObject(SceneObject& owner, std::uint64_t prefabId);
    static void FileUnderTemplate(SceneObject& owner, std::uint64_t prefabId, bool unsafe);
    /// Deactivates, detaches and hides the object.
    static void Park(SceneObject& owner);
    /// Reactivates a filed object.
    static void Unpark(SceneObject& owner);
    /// Drops filed objects that have been destroyed, once something has been destroyed since the last look.
    static void DropDestroyed();
    static std::string TypeName(const std::type_info& type);
    static void WriteLog(Log::Level level, const std::string& text);

    using Entry = std::pair<std::uint64_t, Ref<SceneObject>>;

    static inline EngineLocal<std::unordered_map<std::type_index, std::vector<Ref<SceneObject>>>> pushedObjectsType;
    static inline EngineLocal<std::map<std::uint64_t, std::vector<Entry>>> pushedObjects;
    static inline EngineLocal<std::map<std::uint64_t, std::set<std::uint64_t>>> pulledObjects;
    static inline EngineLocal<std::uint64_t> releasesSeen{0};
};

} // namespace powder
