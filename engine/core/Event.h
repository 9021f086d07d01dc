#pragma once

#include <atomic>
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
        // Odd numbers never collide with the (aligned) addresses used for bound members. Shared by every engine
        // and thread: a key is an identity only, so its value means nothing to play.
        static std::atomic<std::uintptr_t> next{1};
        return next.fetch_add(2, std::memory_order_relaxed) + 2;
    }

    std::function<R(A...)> function;
    const void* target = nullptr;
    std::uintptr_t key = 0;
};

namespace internal {
/// The part of an event a connection reaches to take its handler off again.
class EventSlots {
public:
    virtual ~EventSlots() = default;
    virtual void RemoveById(std::uint64_t id) = 0;
    virtual bool Holds(std::uint64_t id) const = 0;
};
} // namespace internal

/// Keeps one handler on an event: takes it off when asked (`Disconnect`) or when the connection goes, so an
/// owner that keeps its connections as members never forgets to unsubscribe. Moveable, not copyable; outliving
/// the event is harmless.
class [[nodiscard]] Connection {
public:
    Connection() = default;
    Connection(Connection&& other) noexcept : slots(std::move(other.slots)), id(std::exchange(other.id, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            slots = std::move(other.slots);
            id = std::exchange(other.id, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    /// Takes the handler off its event; nothing when it is already off or the event is gone.
    void Disconnect() {
        if (const std::shared_ptr<internal::EventSlots> event = slots.lock()) {
            event->RemoveById(id);
        }
        slots.reset();
        id = 0;
    }
    /// Whether the handler is still on a live event.
    bool Connected() const {
        const std::shared_ptr<internal::EventSlots> event = slots.lock();
        return event != nullptr && event->Holds(id);
    }

private:
    template <class... A>
    friend class Event;
    Connection(std::weak_ptr<internal::EventSlots> slots, std::uint64_t id) : slots(std::move(slots)), id(id) {}

    std::weak_ptr<internal::EventSlots> slots;
    std::uint64_t id = 0;
};

/// A multicast list of handlers. Handlers run in the order added; raising walks the list as it was when the
/// raise began, so handlers added or removed meanwhile take effect from the next raise. A handler may add or remove
/// handlers, clear the event or destroy the event itself while it is raised: the list being walked, and the event's
/// handler table, stay whole until the raise ends. Main thread only, like the engine.
template <class... A>
class Event {
public:
    using Handler = Delegate<void(A...)>;

    Event() = default;
    /// A copy holds the same handlers; connections keep to the original.
    Event(const Event& other) : slots(CopyOf(other.slots)) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            std::shared_ptr<Slots> copy = CopyOf(other.slots);
            Drop();
            slots = std::move(copy);
        }
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            Drop();
            slots = std::move(other.slots);
        }
        return *this;
    }
    ~Event() { Drop(); }

    /// Adds the handler and returns the connection that keeps it: the handler goes when the connection does.
    Connection Add(Handler handler) {
        if (!handler) {
            return {};
        }
        Slots& s = Own();
        const std::uint64_t id = s.nextId++;
        s.Append(Entry{std::move(handler), id});
        return Connection(slots, id);
    }
    /// Adds the handler for the life of the event (or until an equal handler is removed): for owners that
    /// outlive the event they listen to.
    void AddForever(Handler handler) {
        if (handler) {
            Own().Append(Entry{std::move(handler), 0});
        }
    }
    /// Removes the last handler equal to `handler`; nothing when there is none.
    void Remove(const Handler& handler) {
        if (slots) {
            slots->RemoveLast([&handler](const Entry& e) { return e.handler == handler; });
        }
    }
    void Clear() {
        if (slots) {
            slots->Replace(nullptr);
        }
    }
    bool Empty() const { return Count() == 0; }
    std::size_t Count() const { return slots && slots->entries ? slots->entries->size() : 0; }

    void operator()(A... args) const { Raise(args...); }
    void Raise(A... args) const {
        Slots* s = slots.get();
        if (s == nullptr || !s->entries) {
            return;
        }
        // No reference is taken on the list (an atomic count on every raise): while the raise runs, whatever
        // would free the list or the table keeps it instead, until the last raise under way ends.
        const std::vector<Entry>& list = *s->entries;
        const RaiseScope scope(*s);
        for (const Entry& e : list) {
            e.handler(args...);
        }
    }

    /// The same as `AddForever`.
    Event& operator+=(Handler handler) {
        AddForever(std::move(handler));
        return *this;
    }
    Event& operator-=(const Handler& handler) {
        Remove(handler);
        return *this;
    }

private:
    struct Entry {
        Handler handler;
        /// The connection's key; 0 for a handler added for the event's life.
        std::uint64_t id;
    };
    using List = std::shared_ptr<const std::vector<Entry>>;
    class Slots final : public internal::EventSlots {
    public:
        /// Copy on write: a change makes a new list, so a raise may walk the old one to its end.
        List entries;
        std::uint64_t nextId = 1;
        /// Raises under way; while there are any, replaced lists wait in `retired`, and a table whose event has
        /// gone holds itself in `self`.
        int raising = 0;
        std::vector<List> retired;
        std::shared_ptr<Slots> self;

        void Replace(List next) {
            if (raising > 0 && entries) {
                retired.push_back(std::move(entries));
            }
            entries = std::move(next);
        }
        void Append(Entry entry) {
            auto next = std::make_shared<std::vector<Entry>>(entries ? *entries : std::vector<Entry>{});
            next->push_back(std::move(entry));
            Replace(std::move(next));
        }
        template <class Match>
        void RemoveLast(Match match) {
            if (!entries) {
                return;
            }
            for (std::size_t i = entries->size(); i-- > 0;) {
                if (match((*entries)[i])) {
                    auto next = std::make_shared<std::vector<Entry>>(*entries);
                    next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                    Replace(next->empty() ? nullptr : std::move(next));
                    return;
                }
            }
        }
        void RemoveById(std::uint64_t id) override {
            RemoveLast([id](const Entry& e) { return e.id == id; });
        }
        bool Holds(std::uint64_t id) const override {
            if (!entries || id == 0) {
                return false;
            }
            for (const Entry& e : *entries) {
                if (e.id == id) {
                    return true;
                }
            }
            return false;
        }
    };
    /// Counts a raise under way; the last to end lets go of what was kept for it.
    class RaiseScope {
    public:
        explicit RaiseScope(Slots& s) : s(s) { ++s.raising; }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;
        ~RaiseScope() {
            if (--s.raising == 0 && (!s.retired.empty() || s.self)) {
                // Freeing a list runs its handlers' destructors, which may touch the event again: take both out
                // first. `self` goes first and may free the table.
                std::vector<List> lists;
                lists.swap(s.retired);
                const std::shared_ptr<Slots> table = std::move(s.self);
            }
        }

    private:
        Slots& s;
    };

    static std::shared_ptr<Slots> CopyOf(const std::shared_ptr<Slots>& from) {
        if (!from) {
            return nullptr;
        }
        auto copy = std::make_shared<Slots>();
        copy->entries = from->entries;
        copy->nextId = from->nextId;
        return copy;
    }
    Slots& Own() {
        if (!slots) {
            slots = std::make_shared<Slots>();
        }
        return *slots;
    }
    /// Lets go of the table; one that a raise is walking holds itself until the raise ends.
    void Drop() noexcept {
        if (slots && slots->raising > 0) {
            Slots& s = *slots;
            s.self = std::move(slots);
        }
        slots.reset();
    }

    std::shared_ptr<Slots> slots;
};

} // namespace powder
