#pragma once

#include "engine/core/EngineContext.h"

#include <memory>
#include <utility>

namespace powder {

/// A value of which every engine has its own copy: made from the initial value when an engine first reads it,
/// and gone with that engine, so a process that runs engines one after another, or several at once, starts
/// each from the same state, as separate processes would. Declared as a static member or a namespace-scope
/// variable; read and assigned like the value, which is the active context's (see `EngineContext`): outside any
/// engine, the calling thread's own copy.
template <class T>
class EngineLocal {
public:
    EngineLocal() : key(internal::NewLocalKey()), initial() {}
    explicit EngineLocal(T initial) : key(internal::NewLocalKey()), initial(std::move(initial)) {}
    EngineLocal(const EngineLocal&) = delete;
    EngineLocal& operator=(const EngineLocal&) = delete;

    T& Get() const { return In(EngineContext::Active()); }
    /// The copy of a given engine, whichever is active.
    T& In(EngineContext& context) const { return *static_cast<T*>(context.LocalState(key, &Make, this)); }
    operator T&() const { return Get(); }
    T* operator->() const { return &Get(); }
    EngineLocal& operator=(T value) {
        Get() = std::move(value);
        return *this;
    }

private:
    static std::shared_ptr<void> Make(const void* self) {
        return std::make_shared<T>(static_cast<const EngineLocal*>(self)->initial);
    }

    std::size_t key;
    T initial;
};

} // namespace powder
