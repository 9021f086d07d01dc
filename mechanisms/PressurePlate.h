#pragma once

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "mechanisms/CollisionEvent.h"
#include "mechanisms/Trigger.h"

namespace powder {

/// A trigger that reports true when something comes to touch its sensor and false when the last thing leaves
/// (the other way round when `invers`), read from the sensor's relay once per frame. With `triggerOnce` the
/// first press is its last change.
class PressurePlate : public powder::Trigger {
public:
    /// Required; plays while the plate is pressed.
    Ref<ParticleSystem> paticles;
    /// Required; the relay on the plate's sensor collider.
    Ref<CollisionEvent> collisionEvent;
    bool invers = false;
    bool triggerOnce = false;
    /// The plate's subscribers.
    Event<bool> Trigger;
    /// The state last reported; pressed while it differs from `invers`.
    bool activated = false;
    /// False until the plate first changes state.
    bool isTriggered = false;

    void Fields(FieldVisitor& v) override {
        v("paticles", paticles);
        v("collisionEvent", collisionEvent);
        v("invers", invers);
        v("triggerOnce", triggerOnce);
    }

    Connection Subscribe(Handler action) override { return Trigger.Add(std::move(action)); }
    void Unsubscribe(const Handler& action) override { Trigger.Remove(action); }
    bool IsTriggered() const override { return isTriggered; }
    bool Pressed() const { return activated != invers; }

    void Awake() override { activated = invers; }
    void Update() override;
    /// Its particles and sensor relay set.
    void CheckData(ProblemSink& problems) override;
    /// Whether it has changed state, and the state it reported last.
    void VisitState(StateVisitor& state) const override;

    /// "pressed" or "released" once it has first changed.
    std::string Status() const override { return !isTriggered ? "" : Pressed() ? "pressed" : "released"; }
};

} // namespace powder
