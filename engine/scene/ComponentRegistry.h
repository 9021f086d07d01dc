#pragma once

#include "engine/scene/Behaviour.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace powder {

class SettingsAsset;

/// Component and settings-asset types by the names data files use.
class ComponentRegistry {
public:
    using ComponentFactory = Component* (*)(SceneObject&);
    using AssetFactory = std::unique_ptr<SettingsAsset> (*)();

    template <class T>
    static void Register(std::string name) {
        if constexpr (std::is_base_of_v<Component, T>) {
            Add(std::move(name), typeid(T), [](SceneObject& o) -> Component* { return o.AddComponent<T>(); });
        } else {
            AddAsset(std::move(name), typeid(T),
                     []() -> std::unique_ptr<SettingsAsset> { return std::make_unique<T>(); });
        }
    }

    /// Null when no component type has that name.
    static ComponentFactory FindComponent(std::string_view name);
    static AssetFactory FindAsset(std::string_view name);
    /// The registered name of a type, or its compiler name when it was never registered.
    static const std::string& NameOf(const std::type_info& type);
    static ComponentFactory FactoryOf(const std::type_info& type);

private:
    static void Add(std::string name, const std::type_info& type, ComponentFactory factory);
    static void AddAsset(std::string name, const std::type_info& type, AssetFactory factory);
};

} // namespace powder
