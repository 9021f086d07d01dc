#include "mechanisms/Stick.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/DebugShapes.h"
#include "engine/scene/ProblemSink.h"
#include "engine/scene/StateVisitor.h"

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

std::vector<Component::CopiedTemplate> Stick::CopiedTemplates() const {
    if (const Rope* prefab = ropePrefab.Get(); prefab != nullptr && connect) {
        return {{"ropePrefab", &prefab->GetSceneObject()}};
    }
    return {};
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
    lit = true;
    Triggered.Raise();
}

void Stick::Detonate() {
    if (!canDetonate) {
        return;
    }
    // Spent even when no detonating point is found; a later press then lights nothing.
    canDetonate = false;
    canTriggered = false;
    if (DetonatingPoint* point = Detonator()) {
        point->Detonate();
    }
}

void Stick::CheckData(ProblemSink& problems) {
    problems.Require(*this, "connectPoint", connectPoint);
    if (Trigger() == nullptr) {
        problems.Add(*this, "trigger", "no trigger, set or on the stick's own objects (it could never be lit)");
    }
    if (connect && !ropePrefab) {
        problems.Add(*this, "ropePrefab", "connect is set but ropePrefab is not");
    }
    // Fire that arrives through a rope sets off the stick's detonating point, so a rope's either end needs one.
    bool ropeEnd = RopeTo() != nullptr;
    for (const JumpPoint* point : problems.Root().GetComponentsInChildren<JumpPoint>(true)) {
        ropeEnd = ropeEnd || point->RopeTo() == this;
    }
    if (ropeEnd && Detonator() == nullptr) {
        problems.Add(*this, "detonator", "no detonator, set or on the stick's own objects, though a rope ends at it");
    }
}

void Stick::VisitState(StateVisitor& state) const {
    state.Flag(canDetonate);
    state.Flag(canTriggered);
}

void Stick::DrawDebug(DebugShapes& shapes) const {
    shapes.Wire(trigger.Get(), *this);
    if (const JumpPoint* partner = connect.Get()) {
        shapes.Line(ConnectPoint(), partner->ConnectPoint(), DebugShapes::wireColor);
    }
}

} // namespace powder
