#include "engine/render/Material.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace powder {

namespace {

constexpr std::string_view mainColorName = "_Color";

/// Names by identifier and back. Identifiers are handed out once per name and never reused, so a behaviour may
/// keep one in a static for the life of the process.
struct PropertyNames {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    /// Identifier i names names[i - 1]; a deque keeps the strings in place as it grows.
    std::deque<std::string> names;
};

PropertyNames& Names() {
    static PropertyNames table;
    return table;
}

/// The name of an identifier; null for one never handed out.
const std::string* NameOf(int id) {
    PropertyNames& table = Names();
    std::lock_guard lock(table.mutex);
    if (id <= 0 || static_cast<std::size_t>(id) > table.names.size()) {
        return nullptr;
    }
    return &table.names[static_cast<std::size_t>(id) - 1];
}

} // namespace

int Material::PropertyToID(std::string_view name) {
    PropertyNames& table = Names();
    std::lock_guard lock(table.mutex);
    auto [it, added] = table.ids.try_emplace(std::string(name), static_cast<int>(table.names.size()) + 1);
    if (added) {
        table.names.emplace_back(name);
    }
    return it->second;
}

Color* Material::Find(std::string_view name) {
    if (name == mainColorName) {
        return &color;
    }
    for (ColorProperty& property : colors) {
        if (property.name == name) {
            return &property.value;
        }
    }
    return nullptr;
}

const Color* Material::Find(std::string_view name) const {
    return const_cast<Material*>(this)->Find(name);
}

bool Material::HasProperty(std::string_view name) const {
    return Find(name) != nullptr;
}

bool Material::HasProperty(int id) const {
    const std::string* name = NameOf(id);
    return name != nullptr && HasProperty(*name);
}

Color Material::GetColor(std::string_view name) const {
    const Color* found = Find(name);
    return found != nullptr ? *found : Color::clear();
}

Color Material::GetColor(int id) const {
    const std::string* name = NameOf(id);
    return name != nullptr ? GetColor(*name) : Color::clear();
}

void Material::SetColor(std::string_view name, Color value) {
    if (Color* found = Find(name)) {
        *found = value;
        return;
    }
    colors.push_back(ColorProperty{std::string(name), value});
}

void Material::SetColor(int id, Color value) {
    if (const std::string* name = NameOf(id)) {
        SetColor(*name, value);
    }
}

} // namespace powder
