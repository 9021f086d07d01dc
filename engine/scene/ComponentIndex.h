#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace powder {

class Component;
class Transform;

namespace internal {
/// A small number for each concrete component type, the same in every engine for the life of the process.
std::uint32_t ComponentTypeId(const std::type_info& type);
/// A small number for each type that look-ups ask for: a component type, a base class or an interface.
std::uint32_t QueryTypeId(const std::type_info& type);
} // namespace internal

/// One scene's components by their concrete type, so that a look-up by type costs what it finds rather than the
/// scene's size. Whether a concrete type is a T is asked once, of one of its components, and remembered.
class ComponentIndex {
public:
    ComponentIndex() = default;
    ComponentIndex(const ComponentIndex&) = delete;
    ComponentIndex& operator=(const ComponentIndex&) = delete;

    void Add(Component& component);
    void Remove(Component& component);

    /// Whether `component` is a T.
    template <class T>
    bool Is(const Component& component) {
        if constexpr (std::is_base_of_v<T, Component>) {
            return true; // every component is one
        } else {
            static const std::uint32_t query = internal::QueryTypeId(typeid(T));
            std::int8_t& known = Known(query, component);
            if (known < 0) {
                known = dynamic_cast<const T*>(&component) != nullptr ? 1 : 0;
            }
            return known == 1;
        }
    }

    /// The lists of the concrete types that are Ts and have components in the scene now.
    template <class T>
    const std::vector<const std::vector<Component*>*>& ListsOf() {
        matchingLists.clear();
        for (const std::uint32_t type : present) {
            const std::vector<Component*>& list = byType[type];
            if (!list.empty() && Is<T>(*list.front())) {
                matchingLists.push_back(&list);
            }
        }
        return matchingLists;
    }
    /// How many components of the scene are Ts.
    template <class T>
    std::size_t CountOf() {
        std::size_t count = 0;
        for (const std::vector<Component*>* list : ListsOf<T>()) {
            count += list->size();
        }
        return count;
    }

    /// Puts components of this scene in hierarchy order: an object before its descendants, siblings in their
    /// order, the components of one object in the order they were added.
    static void SortInHierarchyOrder(std::vector<Component*>& components);

private:
    std::int8_t& Known(std::uint32_t query, const Component& component);

    /// By concrete type id; a component's `indexSlot` is its place in its list.
    std::vector<std::vector<Component*>> byType;
    /// The concrete type ids that ever had a component here, in the order they came.
    std::vector<std::uint32_t> present;
    /// By query type id, then concrete type id: 1 is a T, 0 is not, -1 not asked yet.
    std::vector<std::vector<std::int8_t>> known;
    std::vector<const std::vector<Component*>*> matchingLists;
};

} // namespace powder
