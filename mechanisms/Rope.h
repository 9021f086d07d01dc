#pragma once

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "mechanisms/IProgressTracker.h"
#include "mechanisms/JumpPoint.h"

namespace powder {

/// A burning rope between two jump points: a flame front runs from each lit end at `fireSpeed`; a front that
/// reaches the far end sets that end off, fronts that meet set off neither.
class Rope : public Behaviour, public IProgressTracker {
public:
    /// Raised at most once per frame while a flame front advances.
    Event<> ProgressContinuedEvent;
    float fireSpeed = 1;
    /// Copied once per burning front, as a child of the rope; optional.
    Ref<ParticleSystem> flameParticle;
    /// A child covering the part of the rope between the two fronts.
    Ref<Transform> fireLayer;

    Ref<JumpPoint> pointA;
    Ref<JumpPoint> pointB;
    /// Fractions of the rope burnt from each end, 0..1.
    float flameFromA = 0;
    float flameFromB = 0;
    bool AFlamed = false;
    bool BFlamed = false;
    Ref<ParticleSystem> particleA;
    Ref<ParticleSystem> particleB;

    void Fields(FieldVisitor& v) override {
        v("fireSpeed", fireSpeed);
        v("flameParticle", flameParticle);
        v("fireLayer", fireLayer);
    }

    /// Half the span between the two connect points: the rope's scale along its local Y. 0 when an end is
    /// missing or the value is not a number.
    float ConnectionDistance() const;

    /// Wires the rope to its ends and stretches it from A's connect point to B's.
    void Init(JumpPoint* a, JumpPoint* b);
    void ProgressContinued(Action action) override { ProgressContinuedEvent.AddForever(std::move(action)); }
    /// Advances each lit front by `fireSpeed` x `deltaTime` world units over half the span.
    void UpdateFire(float deltaTime);
    void UpdateFireLayer();
    /// The point at fraction `t` (clamped) from A's connect point towards B's.
    Vector3 GetLerpPoint(float t) const;

    void Update() override;
    void OnDestroy() override;
    /// Which ends are lit and how far each front has burnt.
    void VisitState(StateVisitor& state) const override;

private:
    void FlameA() { AFlamed = true; }
    void FlameB() { BFlamed = true; }
    /// Moves one front on, carries its flame along and sets off the far end once the front gets there.
    void AdvanceFront(float& flame, Ref<ParticleSystem>& particle, bool fromA, float step);

    /// Keep the rope on its two ends; they go with the rope.
    Connection subscriptionA;
    Connection subscriptionB;
};

} // namespace powder
