#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace powder {

/// Base of every engine object: scene objects, components and assets. Each has a stable identity and a slot
/// in the handle table, so that weak handles (`Ref`) test false once the object is destroyed.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique for the life of the process; never reused.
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

/// The handle table: one slot per live object; a slot's generation advances when its object goes, so a stale
/// handle is detected, never dereferenced. Slot 0 stays empty and backs the null handle.
class ObjectTable {
public:
    static std::uint32_t Acquire(Object* object, std::uint32_t& generation);
    static void Release(std::uint32_t slot);
    /// Advances each time an object goes: a holder of many handles can skip checking them while it stands.
    static std::uint64_t Releases() { return releases; }
    static Object* Resolve(std::uint32_t slot, std::uint32_t generation) {
        const ObjectSlot& s = slots[slot];
        return s.generation == generation ? s.object : nullptr;
    }

private:
    static inline std::vector<ObjectSlot> slots{ObjectSlot{nullptr, 0}};
    static inline std::vector<std::uint32_t> freeSlots;
    static inline std::uint64_t releases = 0;
};

} // namespace internal

} // namespace powder
