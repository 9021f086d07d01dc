#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace powder {

/// A resettable cursor over a list it does not own: starts before the first element.
template <class T>
class ListEnumerator {
public:
    explicit ListEnumerator(const std::vector<T>& list) : list(&list) {}

    bool MoveNext() {
        if (next < list->size()) {
            current = next++;
            return true;
        }
        current = list->size();
        return false;
    }
    void Reset() {
        next = 0;
        current = list->size();
    }
    /// The element the last successful `MoveNext` reached.
    const T& Current() const {
        assert(current < list->size() && "ListEnumerator: no current element");
        return (*list)[current];
    }

private:
    const std::vector<T>* list;
    std::size_t next = 0;
    std::size_t current = static_cast<std::size_t>(-1);
};

} // namespace powder
