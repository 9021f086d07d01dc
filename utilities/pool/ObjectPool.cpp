#include "utilities/pool/ObjectPool.h"

#include "engine/core/Log.h"
#include "utilities/GameObjectUtils.h"
#include "utilities/StringExtension.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace powder {

namespace {

// Whatever is not a component is cast to SceneObject without a check, so only these two kinds may
// be passed.
SceneObject& OwnerOf(Object& object) {
    if (auto* component = dynamic_cast<Component*>(&object)) {
        return component->GetSceneObject();
    }
    return static_cast<SceneObject&>(object);
}

// An object can still be reachable while its destruction is under way, so the null test alone is
// not enough.
bool Usable(const SceneObject* object) {
    return object != nullptr && !object->IsDestroying();
}

} // namespace

void ObjectPool::WriteLog(Log::Level level, const std::string& text) {
    Log::Write(level, "Object Pool: " + text);
}

std::string ObjectPool::TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence std::free as the deleter. If it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // The class's own name, without the namespaces and classes around it.
    const std::size_t arguments = name.find('<');
    // Searching back from the first '<' keeps scopes inside template arguments out of it:
    // "powder::Box<powder::Item>" gives "Box<powder::Item>". Without a '<' the search starts at
    // the end.
    const std::size_t scope = name.rfind("::", arguments);
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

void ObjectPool::DropDestroyed() {
    const std::uint64_t releases = EngineContext::Active().Objects().Releases();
    if (releases == releasesSeen.Get()) {
        return;
    }
    releasesSeen.Get() = releases;
    for (auto it = pushedObjectsType.Get().begin(); it != pushedObjectsType.Get().end();) {
        currentObjectsCount.Get() -=
            static_cast<int>(std::erase_if(it->second, [](const Ref<SceneObject>& o) { return !o; }));
        it = it->second.empty() ? pushedObjectsType.Get().erase(it) : std::next(it);
    }
    for (auto it = pushedObjects.Get().begin(); it != pushedObjects.Get().end();) {
        currentObjectsCount.Get() -=
            static_cast<int>(std::erase_if(it->second, [](const Entry& e) { return !e.second; }));
        it = it->second.empty() ? pushedObjects.Get().erase(it) : std::next(it);
    }
}

void ObjectPool::Park(SceneObject& owner) {
    owner.GetTransform().SetParent(nullptr);
    owner.hideInHierarchy = !showPulledObjectsInHierarchy.Get();
    owner.SetActive(false);
}

void ObjectPool::Unpark(SceneObject& owner) {
    owner.hideInHierarchy = false;
    owner.SetActive(true);
}

SceneObject* ObjectPool::PullByType(const std::type_info& type, ComponentGetter component) {
    DropDestroyed();
    auto it = pushedObjectsType.Get().find(std::type_index(type));
    if (it == pushedObjectsType.Get().end()) {
        return nullptr;
    }
    std::vector<Ref<SceneObject>>& stack = it->second;
    SceneObject* taken = nullptr;
    for (std::size_t i = stack.size(); i-- > 0;) {
        SceneObject* candidate = stack[i].Get();
        if (Usable(candidate) && component(*candidate) != nullptr) {
            taken = candidate;
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (stack.empty()) {
        pushedObjectsType.Get().erase(it);
    }
    if (taken != nullptr) {
        --currentObjectsCount.Get();
        Unpark(*taken);
    }
    return taken;
}

Object* ObjectPool::PullOrCreateFrom(SceneObject& templateObject, const std::type_info& type, ComponentGetter component,
                                     const Copier& copy) {
    DropDestroyed();
    SceneObject& root = templateObject.GetTransform().Root().GetSceneObject();
    const std::uint64_t rootId = root.GetInstanceID();

    SceneObject* taken = nullptr;
    auto it = pushedObjects.Get().find(rootId);
    if (it != pushedObjects.Get().end()) {
        std::vector<Entry>& stack = it->second;
        for (std::size_t i = stack.size(); i-- > 0;) {
            SceneObject* candidate = stack[i].second.Get();
            if (Usable(candidate) && component(*candidate) != nullptr) {
                taken = candidate;
                stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        if (stack.empty()) {
            pushedObjects.Get().erase(it);
        }
        if (taken != nullptr) {
            --currentObjectsCount.Get();
            Unpark(*taken);
        }
    }
    if (taken == nullptr) {
        taken = PullByType(type, component);
    }

    Object* result = nullptr;
    if (taken != nullptr) {
        result = component(*taken);
        if (IsLoggingEnabled.Get()) {
            WriteLog(Log::Level::Info, "Object Pulled. Object Name = " + taken->Name());
        }
    } else {
        result = copy();
        if (IsLoggingEnabled.Get() && result != nullptr) {
            WriteLog(Log::Level::Info, "Object Created. Object Name = " + OwnerOf(*result).Name());
        }
    }
    if (result != nullptr && GameObjectUtils::IsPrefab(root)) {
        pulledObjects.Get()[rootId].insert(OwnerOf(*result).GetTransform().Root().GetSceneObject().GetInstanceID());
    }
    return result;
}

void ObjectPool::PushObject(SceneObject* owner, Object* passed, const std::type_info& type) {
    DropDestroyed();
    if (owner == nullptr) {
        WriteLog(Log::Level::Error, "Object you try to push is null.");
        return;
    }
    if (GameObjectUtils::IsPrefab(*owner)) {
        WriteLog(Log::Level::Error, "Object you try to push is a prefab. (" + owner->Name() + ")");
        return;
    }
    if (currentObjectsCount.Get() >= maxObjectsCount.Get()) {
        WriteLog(Log::Level::Info, "Pool is full. Destroying Object.");
        Engine::Of(*owner).Destroy(*passed);
        return;
    }
    Park(*owner);
    const std::uint64_t id = owner->GetInstanceID();
    for (const auto& [templateId, pulled] : pulledObjects.Get()) {
        if (pulled.contains(id)) {
            FileUnderTemplate(*owner, templateId, false);
            return;
        }
    }
    auto it = pushedObjectsType.Get().find(std::type_index(type));
    if (it == pushedObjectsType.Get().end()) {
        pushedObjectsType.Get()[std::type_index(type)].emplace_back(owner);
        ++currentObjectsCount.Get();
        return;
    }
    std::vector<Ref<SceneObject>>& stack = it->second;
    if (std::find(stack.begin(), stack.end(), Ref<SceneObject>(owner)) != stack.end()) {
        WriteLog(Log::Level::Warning,
                 StringExtension::FormatWith("Object you try to push is already in pool. Object Name = {0}, ID = {1}",
                                             owner->Name(), id));
        return;
    }
    stack.emplace_back(owner);
    ++currentObjectsCount.Get();
    if (IsLoggingEnabled.Get()) {
        WriteLog(Log::Level::Info,
                 StringExtension::FormatWith("Object Pushed. Object Name = {0}, ID = {1}", owner->Name(), id));
    }
}

// Skips the null, prefab, capacity and duplicate checks of PushObject. The caller must make sure
// that the object is not filed already, and the count may go past maxObjectsCount.
void ObjectPool::PushUnsafeObject(SceneObject& owner, std::uint64_t prefabId) {
    DropDestroyed();
    Park(owner);
    FileUnderTemplate(owner, prefabId, true);
}

void ObjectPool::FileUnderTemplate(SceneObject& owner, std::uint64_t prefabId, bool unsafe) {
    const std::uint64_t id = owner.GetInstanceID();
    auto it = pushedObjects.Get().find(prefabId);
    if (it != pushedObjects.Get().end() && !unsafe &&
        std::any_of(it->second.begin(), it->second.end(), [id](const Entry& e) { return e.first == id; })) {
        WriteLog(Log::Level::Warning,
                 StringExtension::FormatWith("Object you try to push is already in pool. Object Name = {0}, ID = {1}",
                                             owner.Name(), id));
        return;
    }
    if (IsLoggingEnabled.Get()) {
        WriteLog(Log::Level::Info,
                 StringExtension::FormatWith("Object Pushed. Object Name = {0}, ID = {1}", owner.Name(), id));
    }
    pushedObjects.Get()[prefabId].emplace_back(id, Ref<SceneObject>(&owner));
    ++currentObjectsCount.Get();
}

} // namespace powder
