#include "engine/core/Object.h"

#include "engine/core/EngineContext.h"

namespace powder {

Object::Object() {
    EngineContext& made = EngineContext::Active();
    instanceId = made.nextInstanceId++;
    context = made.Id();
    slot = made.Objects().Acquire(this, generation);
}

Object::~Object() {
    Invalidate();
}

void Object::Invalidate() {
    if (slot != 0) {
        // Found even when its context has gone first (an asset kept past its engine): the table waits for it.
        if (internal::ObjectTable* table = internal::ObjectTable::Find(context)) {
            table->Release(slot);
        }
        slot = 0;
    }
}

namespace internal {

ObjectTable::ObjectTable(EngineContext& owner) : owner(&owner), id(issued.Add(this)), slots{ObjectSlot{nullptr, 0}} {
    issued.SetHot(id, slots.data());
}

ObjectTable::~ObjectTable() {
    issued.Remove(id);
}

void ObjectTable::Orphan() {
    owner = nullptr;
    if (LiveCount() == 0) {
        delete this;
    }
}

std::uint32_t ObjectTable::Acquire(Object* object, std::uint32_t& generation) {
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back(ObjectSlot{});
        issued.SetHot(id, slots.data());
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
    if (owner == nullptr && LiveCount() == 0) {
        delete this;
    }
}

} // namespace internal

} // namespace powder
