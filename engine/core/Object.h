#pragma once

#include "engine/core/Issuers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace powder {

class EngineContext;

/// Base of every engine object: scene objects, components and assets. Each has a stable identity and a slot
/// in the handle table of the context it was made in (the active one, see `EngineContext`), so that weak
/// handles (`Ref`) test false once the object is destroyed.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique among the objects of the engine (or the thread, outside any engine) that made it, never reused
    /// there, and counted from 1 in each engine: an engine numbers its objects as it would running alone.
    std::uint64_t GetInstanceID() const { return instanceId; }
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    /// True once destruction has been asked for (it takes effect at the end of the frame).
    bool IsDestroying() const { return destroying; }

protected:
    /// Makes every handle to this object test false; the memory may go later.
    void Invalidate();

private:
    template <class T>
    friend class Ref;
    friend class RefBase;
    friend class Engine;
    friend class SceneObject;
    friend class Scene;

    std::uint64_t instanceId;
    /// The id of the table that holds the slot: its context's, when it was made.
    std::uint32_t context;
    std::uint32_t slot;
    std::uint32_t generation;
    std::string name;
    bool destroying = false;
};

namespace internal {

struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

/// One context's handle table: one slot per live object; a slot's generation advances when its object goes, so
/// a stale handle is detected, never dereferenced. Slot 0 stays empty and backs the null handle. Known by an id
/// that handles carry; it outlives its context while objects made in it live on (an asset read with a scratch
/// engine and kept), so that handles to them keep working, and goes with the last of them.
class ObjectTable {
public:
    explicit ObjectTable(EngineContext& owner);
    ~ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    /// The live table with that id; null for 0 and for one that has gone.
    static ObjectTable* Find(std::uint32_t id) { return issued.Find(id); }
    /// The object a handle names; null once it is gone. The table's slots are found beside its id in the
    /// table of tables, so that naming the table costs a handle one load.
    static Object* Resolve(std::uint32_t id, std::uint32_t slot, std::uint32_t generation) {
        const auto* slots = static_cast<const ObjectSlot*>(issued.Hot(id));
        if (slots == nullptr) {
            return nullptr;
        }
        const ObjectSlot& s = slots[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    std::uint32_t Id() const { return id; }
    /// The context it belongs to; null once that context has gone.
    EngineContext* Owner() const { return owner; }
    /// Its context is going: the table goes now when it holds no object, else with the last one.
    void Orphan();

    std::uint32_t Acquire(Object* object, std::uint32_t& generation);
    void Release(std::uint32_t slot);
    /// Advances each time an object goes: a holder of many handles can skip checking them while it stands.
    std::uint64_t Releases() const { return releases; }
    /// Objects that hold a slot now.
    std::size_t LiveCount() const { return slots.size() - 1 - freeSlots.size(); }

private:
    static inline constinit Issuers<ObjectTable> issued;

    EngineContext* owner;
    std::uint32_t id;
    std::vector<ObjectSlot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::uint64_t releases = 0;
};

} // namespace internal

} // namespace powder
