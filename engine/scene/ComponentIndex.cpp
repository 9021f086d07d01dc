#include "engine/scene/ComponentIndex.h"

#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace powder {

namespace internal {

namespace {

/// Numbers handed out in order of first use; engines on several threads ask at once.
struct TypeNumbers {
    std::mutex mutex;
    std::unordered_map<std::type_index, std::uint32_t> ids;

    std::uint32_t Of(const std::type_info& type) {
        const std::lock_guard lock(mutex);
        return ids.try_emplace(std::type_index(type), static_cast<std::uint32_t>(ids.size())).first->second;
    }
};

} // namespace

std::uint32_t ComponentTypeId(const std::type_info& type) {
    static TypeNumbers numbers;
    return numbers.Of(type);
}

std::uint32_t QueryTypeId(const std::type_info& type) {
    static TypeNumbers numbers;
    return numbers.Of(type);
}

} // namespace internal

void ComponentIndex::Add(Component& component) {
    const std::uint32_t type = component.typeId;
    if (type >= byType.size()) {
        byType.resize(type + 1);
    }
    std::vector<Component*>& list = byType[type];
    if (list.empty() && std::find(present.begin(), present.end(), type) == present.end()) {
        present.push_back(type);
    }
    component.indexSlot = static_cast<std::uint32_t>(list.size());
    list.push_back(&component);
}

void ComponentIndex::Remove(Component& component) {
    if (component.indexSlot == Component::notIndexed) {
        return;
    }
    std::vector<Component*>& list = byType[component.typeId];
    const std::uint32_t slot = component.indexSlot;
    list[slot] = list.back();
    list[slot]->indexSlot = slot;
    list.pop_back();
    component.indexSlot = Component::notIndexed;
}

std::int8_t& ComponentIndex::Known(std::uint32_t query, const Component& component) {
    if (query >= known.size()) {
        known.resize(query + 1);
    }
    std::vector<std::int8_t>& row = known[query];
    if (component.typeId >= row.size()) {
        row.resize(component.typeId + 1, -1);
    }
    return row[component.typeId];
}

namespace {

/// The chain from the root down to `object`'s transform.
void ChainOf(const SceneObject& object, std::vector<const Transform*>& chain) {
    chain.clear();
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
        chain.push_back(t);
    }
    std::reverse(chain.begin(), chain.end());
}

} // namespace

void ComponentIndex::SortInHierarchyOrder(std::vector<Component*>& components) {
    if (components.size() < 2) {
        return;
    }
    struct Keyed {
        Component* component;
        std::vector<const Transform*> chain;
        std::size_t position = 0;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(components.size());
    for (Component* c : components) {
        Keyed k{c, {}, 0};
        ChainOf(c->GetSceneObject(), k.chain);
        const auto& own = c->GetSceneObject().Components();
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (own[i].get() == c) {
                k.position = i;
                break;
            }
        }
        keyed.push_back(std::move(k));
    }
    // Sibling positions, found by one walk over each family that two chains part in.
    std::unordered_map<const Transform*, std::size_t> siblingPosition;
    const auto positionOf = [&siblingPosition](const Transform* t) {
        auto it = siblingPosition.find(t);
        if (it != siblingPosition.end()) {
            return it->second;
        }
        const Transform* first = t;
        while (first->PreviousSibling() != nullptr) {
            first = first->PreviousSibling();
        }
        std::size_t i = 0;
        for (const Transform* s = first; s != nullptr; s = s->NextSibling()) {
            siblingPosition.emplace(s, i++);
        }
        return siblingPosition.at(t);
    };
    std::sort(keyed.begin(), keyed.end(), [&positionOf](const Keyed& a, const Keyed& b) {
        const std::size_t common = std::min(a.chain.size(), b.chain.size());
        std::size_t i = 0;
        while (i < common && a.chain[i] == b.chain[i]) {
            ++i;
        }
        if (i == common) {
            // One object, or one an ancestor of the other: the ancestor comes first.
            return a.chain.size() != b.chain.size() ? a.chain.size() < b.chain.size() : a.position < b.position;
        }
        return positionOf(a.chain[i]) < positionOf(b.chain[i]);
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        components[i] = keyed[i].component;
    }
}

} // namespace powder
