#pragma once

#include "mechanisms/DetonatingPoint.h"
#include "mechanisms/JumpPoint.h"
#include "mechanisms/Rope.h"
#include "mechanisms/Trigger.h"

namespace powder {

/// A jump point with its own trigger and detonating point. It acts once: lit by its trigger first, it lights
/// its ropes and will not detonate; reached by fire first, it detonates and will not light its ropes.
class Stick : public JumpPoint {
public:
    /// Raised when the stick lights its ropes.
    Event<> Triggered;
    Ref<Rope> ropePrefab;
    Ref<Transform> connectPoint;
    /// The partner a rope is made to; may be empty.
    Ref<JumpPoint> connect;
    Ref<DetonatingPoint> detonator;
    Ref<powder::Trigger> trigger;
    bool canDetonate = true;
    bool canTriggered = true;
    /// Its trigger lit its ropes.
    bool lit = false;

    void Fields(FieldVisitor& v) override {
        v("ropePrefab", ropePrefab);
        v("connectPoint", connectPoint);
        v("connect", connect);
        v("detonator", detonator);
        v("trigger", trigger);
    }

    /// The field, or when empty the first one on the stick's active hierarchy, remembered.
    DetonatingPoint* Detonator();
    powder::Trigger* Trigger();

    Vector3 ConnectPoint() const override;
    void Detonate() override;
    Connection Subscribe(Action action) override { return Triggered.Add(std::move(action)); }
    void Unsubscribe(const Action& action) override { Triggered.Remove(action); }
    void TriggerAction(bool active);
    const JumpPoint* RopeTo() const override { return connect && ropePrefab ? connect.Get() : nullptr; }
    /// Its connect point set; a trigger to light it; a rope template wherever a partner is set; a detonator
    /// wherever a rope ends at it.
    void CheckData(ProblemSink& problems) override;
    /// The wire from its trigger and the rope to its partner.
    void DrawDebug(DebugShapes& shapes) const override;
    /// Whether it may still detonate and still be lit.
    void VisitState(StateVisitor& state) const override;

    /// "lit its ropes" when its trigger came first, "set off by a rope" when a rope's fire did.
    std::string Status() const override { return lit ? "lit its ropes" : !canDetonate ? "set off by a rope" : ""; }

    void Awake() override;
    /// Its rope template, when a partner is set.
    std::vector<CopiedTemplate> CopiedTemplates() const override;
    void Start() override;
    void OnDestroy() override;

private:
    /// Keeps the stick on exactly the trigger it subscribed to; goes with the stick.
    Connection subscription;
};

} // namespace powder
