/*
 * Gives each object a fresh id and a table slot; freed slots are reused under a new generation, so
 * old handles stop matching.
 */
#include "engine/core/Object.h"

namespace powder {

namespace {
std::uint64_t nextInstanceId = 1;
}

// Acquire writes generation before that member's turn to be initialised; giving it an initialiser
// would overwrite the value.
Object::Object() : instanceId(nextInstanceId++), slot(internal::ObjectTable::Acquire(this, generation)) {}

Object::~Object() {
    Invalidate();
}

void Object::Invalidate() {
    // Slot 0 means already released, so Invalidate may run twice.
    if (slot != 0) {
        internal::ObjectTable::Release(slot);
        slot = 0;
    }
}

namespace internal {

std::uint32_t ObjectTable::Acquire(Object* object, std::uint32_t& generation) {
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back(ObjectSlot{});
    }
    slots[index].object = object;
    generation = slots[index].generation;
    return index;
}

void ObjectTable::Release(std::uint32_t slot) {
    ObjectSlot& s = slots[slot];
    ++releases;
    s.object = nullptr;
    ++s.generation;
    freeSlots.push_back(slot);
}

} // namespace internal

} // namespace powder
