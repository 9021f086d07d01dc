#include "mechanisms/RocketJumper.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/DebugShapes.h"
#include "engine/scene/ProblemSink.h"
#include "engine/scene/StateVisitor.h"
#include "routines/CoroutineUtils.h"

namespace powder {

namespace {

using Report = Trigger::Handler;

} // namespace

void RocketJumper::Start() {
    UpdateRocketPosition(0);
    if (Trigger* t = triggerToStart.Get()) {
        subscription = t->Subscribe(Report::Bind<&RocketJumper::TriggerAction>(this));
    }
}

void RocketJumper::Update() {
    UpdateRocketTransform();
}

void RocketJumper::OnDestroy() {
    // The flight runs on the shared host: a rocket that is gone must not be flown on.
    CoroutineUtils::Stop(flyCoroutine);
    // Off the trigger at once: a report now must not start a flight that nothing stops.
    subscription.Disconnect();
}

void RocketJumper::TriggerAction(bool active) {
    Log::Info("Triggered");
    if (active) {
        Activate();
    }
}

void RocketJumper::Activate() {
    // A rocket that burst while waiting stays burst: flown on, it would detonate from where it burst.
    if (activated || endFly) {
        return;
    }
    activated = true;
    if (ParticleSystem* tale = rocketTale.Get()) {
        tale->Play();
    }
    flyCoroutine = CoroutineUtils::Start(CoroutineUtils::LerpFloat01(
        [this](float delta) {
            flown = delta;
            UpdateRocketPosition(delta);
        },
        flyTime, [this] { Detonate(); }));
}

void RocketJumper::HideRocket() {
    if (Transform* body = rocket.Get()) {
        if (MeshRenderer* renderer = body->GetSceneObject().GetComponent<MeshRenderer>()) {
            renderer->SetEnabled(false);
        }
    }
}

void RocketJumper::StopTale() {
    if (ParticleSystem* tale = rocketTale.Get()) {
        tale->Stop();
        tale->GetSceneObject().SetActive(false);
    }
}

void RocketJumper::PlayBlowUp() {
    if (ParticleSystem* blowUp = rocketBlowUp.Get()) {
        blowUp->Play();
    }
}

void RocketJumper::UpdateRocketPosition(float delta) {
    Transform* body = rocket.Get();
    const Transform* from = startPoint.Get();
    const Transform* to = endPoint.Get();
    if (body == nullptr || from == nullptr || to == nullptr || endFly) {
        return;
    }
    body->SetPosition(Vector3::Lerp(from->Position(), to->Position(), flyCurve.Evaluate(delta)));
    ProgressContinuedEvent.Raise();

    // At the end point the direction is zero and the ray meets nothing.
    const Vector3 origin = body->Position();
    const Vector3 direction = (to->Position() - origin).normalized();
    if (Physics::Raycast(origin, direction, collideDistance, collidetLayers,
                         Physics::QueryTriggerInteraction::Collide)) {
        // Burst where it is: no detonation, and no further progress.
        CoroutineUtils::Stop(flyCoroutine);
        StopTale();
        HideRocket();
        endFly = true;
        PlayBlowUp();
    }
}

void RocketJumper::Detonate() {
    DetonatingPoint* point = detonatingPoint.Get();
    if (point == nullptr) {
        return;
    }
    // An obstacle found on this last placement bursts the rocket, but a finished flight detonates all the same.
    UpdateRocketPosition(1);
    HideRocket();
    ProgressContinuedEvent.Raise();
    StopTale();
    PlayBlowUp();
    endFly = true;
    landed = true;
    point->Detonate();
}

void RocketJumper::UpdateRocketTransform() {
    Transform* body = rocket.Get();
    const Transform* from = startPoint.Get();
    if (body == nullptr || from == nullptr) {
        return;
    }
    if (!activated && !endFly) {
        body->SetPosition(from->Position());
    }
    const Transform* to = endPoint.Get();
    if (to == nullptr || endFly) {
        return;
    }
    // The body's local up axis points from the start towards the end, fixed for the whole flight.
    body->SetRotation(Quaternion::LookRotation((to->Position() - from->Position()).normalized(), Vector3::up()) *
                      Quaternion::Euler(90, 0, 0));
}

void RocketJumper::VisitState(StateVisitor& state) const {
    state.Flag(activated);
    state.Flag(endFly);
    state.Number(flown);
}

void RocketJumper::CheckData(ProblemSink& problems) {
    problems.Require(*this, "startPoint", startPoint);
    problems.Require(*this, "endPoint", endPoint);
    problems.Require(*this, "rocket", rocket);
    problems.Require(*this, "detonatingPoint", detonatingPoint);
    problems.Require(*this, "rocketTale", rocketTale);
    problems.RequireTime(*this, "flyTime", flyTime, true);
}

void RocketJumper::DrawDebug(DebugShapes& shapes) const {
    shapes.Wire(triggerToStart.Get(), *this);
    if (startPoint && endPoint) {
        shapes.Line(startPoint->Position(), endPoint->Position(), DebugShapes::wireColor);
    }
}

} // namespace powder
