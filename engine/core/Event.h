#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace powder {

template <class Signature>
class Delegate;

/// A callable with identity, so that an event can remove it again: one bound to an object and a member
/// function equals another bound to the same pair; one made from a lambda equals only its own copies.
template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    /// Wraps a callable; every wrap is a new identity.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Delegate> && std::is_invocable_r_v<R, F&, A...>) Delegate(F&& f)
        : function(std::forward<F>(f)), target(nullptr), key(NextKey()) {}

    /// Binds a member function to an object.
    template <auto Method, class T>
    static Delegate Bind(T* object) {
        Delegate d;
        d.function = [object](A... args) -> R { return (object->*Method)(std::forward<A>(args)...); };
        d.target = object;
        d.key = reinterpret_cast<std::uintptr_t>(&tag<Method>);
        return d;
    }

    R operator()(A... args) const { return function(std::forward<A>(args)...); }
    explicit operator bool() const { return static_cast<bool>(function); }
    friend bool operator==(const Delegate& a, const Delegate& b) { return a.target == b.target && a.key == b.key; }

private:
    /// One distinct address per member function.
    template <auto Method>
    static inline const char tag = 0;
    static std::uintptr_t NextKey() {
        // Odd numbers never collide with the (aligned) addresses used for bound members.
        static std::uintptr_t next = 1;
        next += 2;
        return next;
    }

    std::function<R(A...)> function;
    const void* target = nullptr;
    std::uintptr_t key = 0;
};

/// A multicast list of handlers. Handlers run in the order added; raising walks the list as it was when the
/// raise began, so handlers added or removed meanwhile take effect from the next raise.
template <class... A>
class Event {
public:
    using Handler = Delegate<void(A...)>;

    void Add(Handler handler) {
        if (!handler) {
            return;
        }
        auto next = std::make_shared<std::vector<Handler>>(handlers ? *handlers : std::vector<Handler>{});
        next->push_back(std::move(handler));
        handlers = std::move(next);
    }
    /// Removes the last handler equal to `handler`; nothing when there is none.
    void Remove(const Handler& handler) {
        if (!handlers) {
            return;
        }
        for (std::size_t i = handlers->size(); i-- > 0;) {
            if ((*handlers)[i] == handler) {
                auto next = std::make_shared<std::vector<Handler>>(*handlers);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                handlers = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }
    void Clear() { handlers = nullptr; }
    bool Empty() const { return !handlers; }
    std::size_t Count() const { return handlers ? handlers->size() : 0; }

    void operator()(A... args) const { Raise(args...); }
    void Raise(A... args) const {
        if (!handlers) {
            return;
        }
        // Holding the list keeps it whole while handlers change the event.
        const std::shared_ptr<const std::vector<Handler>> snapshot = handlers;
        for (const Handler& h : *snapshot) {
            h(args...);
        }
    }

    Event& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    Event& operator-=(const Handler& handler) {
        Remove(handler);
        return *this;
    }

private:
    std::shared_ptr<const std::vector<Handler>> handlers;
};

} // namespace powder
