#include "mechanisms/Rope.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/StateVisitor.h"
#include "utilities/Vector3Utils.h"

#include <cmath>

namespace powder {

float Rope::ConnectionDistance() const {
    const JumpPoint* a = pointA.Get();
    const JumpPoint* b = pointB.Get();
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    // Connect points 10 units apart give 5, which stretches a mesh two units tall to 10.
    const float half = Vector3::Distance(a->ConnectPoint(), b->ConnectPoint()) * 0.5f;
    return std::isnan(half) ? 0 : half;
}

Vector3 Rope::GetLerpPoint(float t) const {
    const JumpPoint* a = pointA.Get();
    const JumpPoint* b = pointB.Get();
    if (a == nullptr || b == nullptr) {
        return GetTransform().Position();
    }
    return Vector3::Lerp(a->ConnectPoint(), b->ConnectPoint(), t);
}

void Rope::Init(JumpPoint* a, JumpPoint* b) {
    pointA = a;
    pointB = b;
    if (a != nullptr) {
        subscriptionA = a->Subscribe(JumpPoint::Action::Bind<&Rope::FlameA>(this));
    }
    if (b != nullptr) {
        subscriptionB = b->Subscribe(JumpPoint::Action::Bind<&Rope::FlameB>(this));
    }
    if (a != nullptr && b != nullptr) {
        const Vector3 from = a->ConnectPoint();
        const Vector3 to = b->ConnectPoint();
        Transform& t = GetTransform();
        t.SetPosition((from + to) * 0.5f);
        t.SetLocalScale(Vector3Utils::SetY(t.LocalScale(), ConnectionDistance()));
        // The local up axis runs from A to B, so a mesh two units tall along Y spans the two points.
        t.SetRotation(Quaternion::LookRotation((to - from).normalized(), Vector3::up()) * Quaternion::Euler(90, 0, 0));
    }
    UpdateFireLayer();
}

void Rope::Update() {
    UpdateFire(Time::DeltaTime());
}

void Rope::AdvanceFront(float& flame, Ref<ParticleSystem>& particle, bool fromA, float step) {
    flame = Mathf::Clamp01(flame + step);
    if (ParticleSystem* original = flameParticle.Get(); original != nullptr && !particle.IsSet()) {
        ParticleSystem& copy = Engine::Of(*this).Instantiate(*original, &GetTransform());
        copy.Play();
        particle = &copy;
    }
    if (ParticleSystem* p = particle.Get()) {
        p->GetTransform().SetPosition(GetLerpPoint(fromA ? flame : 1 - flame));
    }
    if (flame >= 1) {
        if (JumpPoint* farEnd = (fromA ? pointB : pointA).Get()) {
            farEnd->Detonate();
        }
    }
}

void Rope::UpdateFire(float deltaTime) {
    if (!AFlamed && !BFlamed) {
        return;
    }
    // A finished rope must stop here, or a front standing at 1 would detonate the far end again
    // every frame.
    if (flameFromB >= 1 || flameFromA >= 1 || flameFromA + flameFromB >= 1) {
        return;
    }
    // A rope of no length is crossed at once; dividing by its zero span would give NaN for a zero step.
    const float distance = ConnectionDistance();
    // With ends 10 apart, `distance` is 5, so at speed 1 a frame of 0.1 s burns 0.02 of the rope.
    const float step = distance > 0 ? fireSpeed * deltaTime / distance : 1.0f;
    bool reported = false;
    if (AFlamed) {
        AdvanceFront(flameFromA, particleA, true, step);
        ProgressContinuedEvent.Raise();
        reported = true;
    }
    if (BFlamed) {
        AdvanceFront(flameFromB, particleB, false, step);
        // With both ends alight, A's front has already reported this frame.
        if (!reported) {
            ProgressContinuedEvent.Raise();
        }
    }
    UpdateFireLayer();
    if (flameFromA + flameFromB >= 1) {
        for (const Ref<ParticleSystem>& particle : {particleA, particleB}) {
            if (ParticleSystem* p = particle.Get()) {
                p->Stop();
            }
        }
        if (Transform* layer = fireLayer.Get()) {
            layer->SetLocalScale(Vector3Utils::SetY(GetTransform().LocalScale(), 0));
        }
    }
}

void Rope::UpdateFireLayer() {
    Transform* layer = fireLayer.Get();
    if (layer == nullptr) {
        return;
    }
    const Vector3 a = GetLerpPoint(flameFromA);
    const Vector3 b = GetLerpPoint(1 - flameFromB);
    layer->SetPosition((a + b) * 0.5f);
    const float distance = ConnectionDistance();
    // Doubling the half span gives the full length, so this is the unburnt share of the rope. With
    // ends 10 apart and 0.2 and 0.3 burnt, the fronts lie at 2 and 7: the layer is centred at 4.5
    // with scale 0.5.
    const float part = distance > 0 ? Vector3::Distance(a, b) / (2 * distance) : 0.0f;
    layer->SetLocalScale(Vector3Utils::SetY(layer->LocalScale(), part));
}

void Rope::OnDestroy() {
    // The far end may outlive the rope: it must not light a rope that is gone.
    subscriptionA.Disconnect();
    subscriptionB.Disconnect();
}

void Rope::VisitState(StateVisitor& state) const {
    state.Flag(AFlamed);
    state.Flag(BFlamed);
    state.Number(flameFromA);
    state.Number(flameFromB);
}

} // namespace powder
