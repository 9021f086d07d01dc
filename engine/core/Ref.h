#pragma once

#include "engine/core/Object.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace powder {

/// Untyped weak handle: the context whose table issued it, a slot there and the generation it was taken at.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* object)
        : context(object != nullptr ? object->context : 0), slot(object != nullptr ? object->slot : 0),
          generation(object != nullptr ? object->generation : 0) {}

    /// The object, whichever engine made it and whichever is active; null once it is gone.
    Object* GetObject() const { return internal::ObjectTable::Resolve(context, slot, generation); }
    /// True when the handle was ever given an object, even one destroyed since.
    bool IsSet() const { return slot != 0; }
    explicit operator bool() const { return GetObject() != nullptr; }

    friend bool operator==(const RefBase& a, const RefBase& b) {
        return a.slot == b.slot && a.generation == b.generation && a.context == b.context;
    }

private:
    std::uint32_t context = 0;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};

/// Weak handle to an engine object: tests false once the object is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* object) : RefBase(object) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    /// Reaching through a handle whose object is gone (or never was) is the caller's mistake: test the handle,
    /// or take a required one through `Component::Require`.
    T* operator->() const {
        T* object = Get();
        assert(object != nullptr && "dereferenced a handle whose object is gone");
        return object;
    }
    T& operator*() const {
        T* object = Get();
        assert(object != nullptr && "dereferenced a handle whose object is gone");
        return *object;
    }

    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : RefBase(other) {}
};

} // namespace powder
