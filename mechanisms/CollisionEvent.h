#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Collision2D.h"
#include "engine/scene/Behaviour.h"

#include <vector>

namespace powder {

/// Relays the contact and trigger callbacks of the object it sits on as public events, so that behaviours
/// elsewhere can react to this object's contacts, and keeps a list of what touches it. In every callback the
/// list is updated first and the event raised after.
class CollisionEvent : public Behaviour {
public:
    Event<const Collision&> CollisionEnter;
    Event<const Collision&> CollisionStay;
    Event<const Collision&> CollisionExit;
    Event<const Collision2D&> CollisionEnter2D;
    Event<Collider2D&> TriggerEnter2D;
    Event<Collider&> TriggerEnter;
    Event<Collider&> TriggerExit;
    Event<Collider&> TriggerStay;
    /// What touches this object now: one entry per contact and per trigger overlap, so a collider that does
    /// both is listed twice. Entries of destroyed colliders stay until `TouchCount` drops them.
    std::vector<Ref<Collider>> touchColliders;

    /// Drops the entries of destroyed colliders (they send no end callback), then counts the rest.
    int TouchCount();
    /// How many contacts and overlaps of live colliders it holds: a plate reads them at its next frame.
    void VisitState(StateVisitor& state) const override;

    void OnCollisionEnter(const Collision& contact) override;
    void OnCollisionStay(const Collision& contact) override;
    void OnCollisionExit(const Collision& contact) override;
    void OnCollisionEnter2D(const Collision2D& contact) override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

private:
    void RemoveFirst(const Collider* collider);
};

} // namespace powder
