#include "mechanisms/CollisionEvent.h"

#include "engine/scene/StateVisitor.h"

#include <algorithm>

namespace powder {

int CollisionEvent::TouchCount() {
    std::erase_if(touchColliders, [](const Ref<Collider>& entry) { return !entry; });
    return static_cast<int>(touchColliders.size());
}

void CollisionEvent::VisitState(StateVisitor& state) const {
    state.Count(static_cast<std::uint64_t>(
        std::count_if(touchColliders.begin(), touchColliders.end(), [](const Ref<Collider>& e) { return bool(e); })));
}

// Erases a single entry, so a collider listed for both a contact and a trigger overlap keeps its
// second entry when one of them ends. A collider that is not listed changes nothing.
void CollisionEvent::RemoveFirst(const Collider* collider) {
    const Ref<Collider> wanted(collider);
    auto it = std::find(touchColliders.begin(), touchColliders.end(), wanted);
    if (it != touchColliders.end()) {
        touchColliders.erase(it);
    }
}

void CollisionEvent::OnCollisionEnter(const Collision& contact) {
    touchColliders.emplace_back(contact.collider);
    CollisionEnter.Raise(contact);
}

void CollisionEvent::OnCollisionStay(const Collision& contact) {
    CollisionStay.Raise(contact);
}

void CollisionEvent::OnCollisionExit(const Collision& contact) {
    RemoveFirst(contact.collider);
    CollisionExit.Raise(contact);
}

void CollisionEvent::OnCollisionEnter2D(const Collision2D& contact) {
    CollisionEnter2D.Raise(contact);
}

void CollisionEvent::OnTriggerEnter2D(Collider2D& other) {
    TriggerEnter2D.Raise(other);
}

void CollisionEvent::OnTriggerEnter(Collider& other) {
    touchColliders.emplace_back(&other);
    TriggerEnter.Raise(other);
}

void CollisionEvent::OnTriggerExit(Collider& other) {
    RemoveFirst(&other);
    TriggerExit.Raise(other);
}

void CollisionEvent::OnTriggerStay(Collider& other) {
    TriggerStay.Raise(other);
}

} // namespace powder
