#pragma once

#include "engine/scene/SceneHost.h"

#include <memory>
#include <utility>

namespace powder {

/// A value of which every engine has its own copy: made from the initial value when an engine first reads it,
/// and gone with that engine, so a process that runs engines one after another starts each from the same state,
/// as separate processes would. Declared as a static member or a namespace-scope variable; read and assigned like
/// the value. Outside any engine (plain unit tests of a helper) one process-wide copy stands in.
template <class T>
class EngineLocal {
public:
    EngineLocal() : initial() {}
    explicit EngineLocal(T initial) : initial(std::move(initial)) {}
    EngineLocal(const EngineLocal&) = delete;
    EngineLocal& operator=(const EngineLocal&) = delete;

    T& Get() const {
        SceneHost* host = SceneHost::Current();
        if (host == nullptr) {
            if (!detached) {
                detached = std::make_unique<T>(initial);
            }
            return *detached;
        }
        return *static_cast<T*>(host->LocalState(this, [this] { return std::make_shared<T>(initial); }));
    }
    operator T&() const { return Get(); }
    T* operator->() const { return &Get(); }
    EngineLocal& operator=(T value) {
        Get() = std::move(value);
        return *this;
    }

private:
    T initial;
    mutable std::unique_ptr<T> detached;
};

} // namespace powder
