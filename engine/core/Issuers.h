#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace powder::internal {

/// The live issuers of one kind of handle (engine contexts, routine schedulers), each known by an id that a
/// handle carries: a slot of a fixed array and that slot's generation, as Box2D's ids carry their world. A handle
/// whose issuer has gone finds none, never a newer issuer in the same slot, and any thread may look one up
/// without a lock; only adding and removing an issuer takes one. Ids are never 0, which stands for none.
template <class T>
class Issuers {
public:
    static constexpr std::uint32_t indexBits = 12;
    /// Issuers alive at once, at most (slot 0 is never used).
    static constexpr std::uint32_t capacity = (1u << indexBits) - 1;

    constexpr Issuers() = default;
    Issuers(const Issuers&) = delete;
    Issuers& operator=(const Issuers&) = delete;

    /// A fresh id for `issuer`, one no handle has held before. Slots are handed out in turn rather than the
    /// lowest free one first, so a slot's generation advances slowly.
    std::uint32_t Add(T* issuer) {
        Lock lock(busy);
        for (std::uint32_t tried = 0; tried < capacity; ++tried) {
            cursor = cursor % capacity + 1;
            Slot& slot = slots[cursor];
            if (slot.issuer.load(std::memory_order_relaxed) != nullptr) {
                continue;
            }
            slot.generation = (slot.generation + 1) & ((1u << (32 - indexBits)) - 1);
            const std::uint32_t id = cursor | (slot.generation << indexBits);
            slot.issuer.store(issuer, std::memory_order_relaxed);
            slot.hot.store(nullptr, std::memory_order_relaxed);
            slot.id.store(id, std::memory_order_release);
            return id;
        }
        std::fprintf(stderr, "powder: more than %u engines or schedulers alive at once\n", capacity);
        std::abort();
    }

    /// Every handle carrying `id` finds nothing from now on.
    void Remove(std::uint32_t id) {
        Lock lock(busy);
        Slot& slot = slots[id & capacity];
        if (slot.id.load(std::memory_order_relaxed) == id) {
            slot.id.store(0, std::memory_order_release);
            slot.issuer.store(nullptr, std::memory_order_relaxed);
            slot.hot.store(nullptr, std::memory_order_relaxed);
        }
    }

    /// The issuer of `id`; null for 0 and for an issuer that has gone.
    T* Find(std::uint32_t id) const {
        const Slot& slot = slots[id & capacity];
        return slot.id.load(std::memory_order_acquire) == id ? slot.issuer.load(std::memory_order_relaxed) : nullptr;
    }

    /// What the issuer of `id` keeps beside its id for lookups on a hot path (the object table's slots), read
    /// with no further load; null for an issuer that has gone or keeps nothing there. Set by the issuer's own
    /// thread, whenever it changes.
    const void* Hot(std::uint32_t id) const {
        const Slot& slot = slots[id & capacity];
        return slot.id.load(std::memory_order_acquire) == id ? slot.hot.load(std::memory_order_relaxed) : nullptr;
    }
    void SetHot(std::uint32_t id, const void* hot) { slots[id & capacity].hot.store(hot, std::memory_order_relaxed); }

private:
    struct Slot {
        /// The id of the slot's issuer; 0 while the slot is free (and always for slot 0).
        std::atomic<std::uint32_t> id{0};
        std::atomic<T*> issuer{nullptr};
        std::atomic<const void*> hot{nullptr};
        /// Written under the lock only.
        std::uint32_t generation = 0;
    };

    /// A spin lock rather than a mutex: it is trivially destroyed, so issuers that go during the process's exit
    /// still find it whole.
    class Lock {
    public:
        explicit Lock(std::atomic<bool>& flag) : flag(flag) {
            while (flag.exchange(true, std::memory_order_acquire)) {
            }
        }
        ~Lock() { flag.store(false, std::memory_order_release); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::atomic<bool>& flag;
    };

    std::array<Slot, capacity + 1> slots{};
    std::atomic<bool> busy{false};
    std::uint32_t cursor = 0;
};

} // namespace powder::internal
