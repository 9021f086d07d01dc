#include "mechanisms/Stick.h"

#include "engine/runtime/Engine.h"

namespace powder {

namespace {

using Report = powder::Trigger::Handler;

} // namespace

DetonatingPoint* Stick::Detonator() {
    if (!detonator) {
        detonator = GetSceneObject().GetComponentInChildren<DetonatingPoint>();
    }
    return detonator.Get();
}

powder::Trigger* Stick::Trigger() {
    if (!trigger) {
        trigger = GetSceneObject().GetComponentInChildren<powder::Trigger>();
    }
    return trigger.Get();
}

Vector3 Stick::ConnectPoint() const {
    const Transform* point = connectPoint.Get();
    return point != nullptr ? point->Position() : GetTransform().Position();
}

void Stick::Awake() {
    JumpPoint* partner = connect.Get();
    Rope* prefab = ropePrefab.Get();
    if (partner != nullptr && prefab != nullptr) {
        Rope& rope = Engine::Of(*this).Instantiate(*prefab, &GetTransform());
        rope.Init(this, partner);
    }
}

void Stick::Start() {
    if (powder::Trigger* t = Trigger()) {
        subscription = t->Subscribe(Report::Bind<&Stick::TriggerAction>(this));
    }
}

void Stick::OnDestroy() {
    subscription.Disconnect();
}

void Stick::TriggerAction(bool active) {
    if (!active || !canTriggered) {
        return;
    }
    canDetonate = false;
    canTriggered = false;
    Triggered.Raise();
}

void Stick::Detonate() {
    if (!canDetonate) {
        return;
    }
    canDetonate = false;
    canTriggered = false;
    if (DetonatingPoint* point = Detonator()) {
        point->Detonate();
    }
}

} // namespace powder
