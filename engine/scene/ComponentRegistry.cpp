/*
 * Keeps the two-way link between type names and types, with the factory for each. Names lead to a
 * type and the type to its entry, so lookups by name and by type end at the same record.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/scene/SettingsAsset.h"

#include <map>

namespace powder {

namespace {

// At most one factory is set, so asking for a component by an asset's name gives null, and the
// reverse.
struct Entry {
    std::string name;
    ComponentRegistry::ComponentFactory component = nullptr;
    ComponentRegistry::AssetFactory asset = nullptr;
};

struct Tables {
    std::map<std::string, std::type_index, std::less<>> byName;
    std::unordered_map<std::type_index, Entry> byType;
};

Tables& GetTables() {
    // Built on first use, so registration also works during static initialisation.
    static Tables tables;
    return tables;
}

const Entry* FindByName(std::string_view name) {
    Tables& t = GetTables();
    auto it = t.byName.find(name);
    // `at` finds its entry because both add functions write the two tables together and nothing is
    // erased.
    return it == t.byName.end() ? nullptr : &t.byType.at(it->second);
}

} // namespace

void ComponentRegistry::Add(std::string name, const std::type_info& type, ComponentFactory factory) {
    Tables& t = GetTables();
    // Copies the name before the next line moves it. Registering one type as "A" and then "B"
    // leaves both names finding it, while `NameOf` gives "B".
    t.byName.insert_or_assign(name, std::type_index(type));
    t.byType[std::type_index(type)] = Entry{std::move(name), factory, nullptr};
}

void ComponentRegistry::AddAsset(std::string name, const std::type_info& type, AssetFactory factory) {
    Tables& t = GetTables();
    t.byName.insert_or_assign(name, std::type_index(type));
    t.byType[std::type_index(type)] = Entry{std::move(name), nullptr, factory};
}

ComponentRegistry::ComponentFactory ComponentRegistry::FindComponent(std::string_view name) {
    const Entry* e = FindByName(name);
    return e != nullptr ? e->component : nullptr;
}

ComponentRegistry::AssetFactory ComponentRegistry::FindAsset(std::string_view name) {
    const Entry* e = FindByName(name);
    return e != nullptr ? e->asset : nullptr;
}

const std::string& ComponentRegistry::NameOf(const std::type_info& type) {
    Tables& t = GetTables();
    auto it = t.byType.find(std::type_index(type));
    if (it != t.byType.end()) {
        return it->second.name;
    }
    // Unregistered types are named by the compiler; kept so the reference stays valid.
    static std::unordered_map<std::type_index, std::string> unnamed;
    return unnamed.try_emplace(std::type_index(type), type.name()).first->second;
}

namespace internal {

void RememberComponentType(const std::type_info& type, Component* (*factory)(SceneObject&)) {
    // Keeps an existing entry, so a registered name survives. The name table is untouched: the
    // type is found by `FactoryOf`, not by name.
    GetTables().byType.try_emplace(std::type_index(type), Entry{type.name(), factory, nullptr});
}

} // namespace internal

ComponentRegistry::ComponentFactory ComponentRegistry::FactoryOf(const std::type_info& type) {
    Tables& t = GetTables();
    auto it = t.byType.find(std::type_index(type));
    return it != t.byType.end() ? it->second.component : nullptr;
}

} // namespace powder
