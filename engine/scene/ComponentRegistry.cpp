#include "engine/scene/ComponentRegistry.h"

#include "engine/scene/SettingsAsset.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace powder {

namespace {

struct Entry {
    std::string name;
    ComponentRegistry::ComponentFactory component = nullptr;
    ComponentRegistry::AssetFactory asset = nullptr;

    bool operator==(const Entry&) const = default;
};

/// Shared by every engine: engines on several threads register the same types (each front end registers them
/// all) and read them while they load and copy, so reads share the lock and a registration that changes
/// nothing takes it only to read.
struct Tables {
    std::shared_mutex mutex;
    std::map<std::string, std::type_index, std::less<>> byName;
    std::unordered_map<std::type_index, Entry> byType;
    /// Unregistered types by their compiler names; kept so the references handed out stay valid.
    std::unordered_map<std::type_index, std::string> unnamed;
};

Tables& GetTables() {
    // Built on first use, so registration also works during static initialisation.
    static Tables tables;
    return tables;
}

const Entry* FindByName(Tables& t, std::string_view name) {
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : &t.byType.at(it->second);
}

void Put(std::string name, const std::type_info& type, Entry entry) {
    Tables& t = GetTables();
    const std::type_index key(type);
    {
        const std::shared_lock lock(t.mutex);
        const auto found = t.byType.find(key);
        const auto named = t.byName.find(name);
        if (found != t.byType.end() && found->second == entry && named != t.byName.end() && named->second == key) {
            return;
        }
    }
    const std::unique_lock lock(t.mutex);
    t.byName.insert_or_assign(name, key);
    t.byType[key] = std::move(entry);
}

} // namespace

void ComponentRegistry::Add(std::string name, const std::type_info& type, ComponentFactory factory) {
    Entry entry{name, factory, nullptr};
    Put(std::move(name), type, std::move(entry));
}

void ComponentRegistry::AddAsset(std::string name, const std::type_info& type, AssetFactory factory) {
    Entry entry{name, nullptr, factory};
    Put(std::move(name), type, std::move(entry));
}

ComponentRegistry::ComponentFactory ComponentRegistry::FindComponent(std::string_view name) {
    Tables& t = GetTables();
    const std::shared_lock lock(t.mutex);
    const Entry* e = FindByName(t, name);
    return e != nullptr ? e->component : nullptr;
}

ComponentRegistry::AssetFactory ComponentRegistry::FindAsset(std::string_view name) {
    Tables& t = GetTables();
    const std::shared_lock lock(t.mutex);
    const Entry* e = FindByName(t, name);
    return e != nullptr ? e->asset : nullptr;
}

const std::string& ComponentRegistry::NameOf(const std::type_info& type) {
    Tables& t = GetTables();
    const std::type_index key(type);
    {
        const std::shared_lock lock(t.mutex);
        // Entries are never taken out and map nodes stay where they are, so the name outlives the lock.
        if (auto it = t.byType.find(key); it != t.byType.end()) {
            return it->second.name;
        }
        if (auto it = t.unnamed.find(key); it != t.unnamed.end()) {
            return it->second;
        }
    }
    const std::unique_lock lock(t.mutex);
    if (auto it = t.byType.find(key); it != t.byType.end()) {
        return it->second.name;
    }
    return t.unnamed.try_emplace(key, type.name()).first->second;
}

namespace internal {

void RememberComponentType(const std::type_info& type, Component* (*factory)(SceneObject&)) {
    Tables& t = GetTables();
    const std::unique_lock lock(t.mutex);
    t.byType.try_emplace(std::type_index(type), Entry{type.name(), factory, nullptr});
}

} // namespace internal

ComponentRegistry::ComponentFactory ComponentRegistry::FactoryOf(const std::type_info& type) {
    Tables& t = GetTables();
    const std::shared_lock lock(t.mutex);
    auto it = t.byType.find(std::type_index(type));
    return it != t.byType.end() ? it->second.component : nullptr;
}

} // namespace powder
