#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/scene/Behaviour.h"
#include "mechanisms/TransformReference.h"
#include "routines/MultipleCoroutine.h"

#include <memory>

namespace powder {

/// Spins a target endlessly, one whole turn per `time` seconds about the chosen Euler axes, starting from this
/// object's own rotation; each turn is eased by `curve` and ends where the next begins.
class RotateObject : public Behaviour {
public:
    Ref<TransformReference> target;
    /// Seconds per turn, read anew at each turn.
    float time = 0;
    /// Turn progress 0..1 to the fraction of a full turn.
    AnimationCurve curve = AnimationCurve::Default();
    bool rotateOnStart = true;
    bool rotateX = false;
    bool rotateY = false;
    bool rotateZ = false;
    /// The running runner, or empty.
    std::unique_ptr<MultipleCoroutine> m;

    void Fields(FieldVisitor& v) override {
        v("target", target);
        v("time", time);
        v("curve", curve);
        v("rotateOnStart", rotateOnStart);
        v("rotateX", rotateX);
        v("rotateY", rotateY);
        v("rotateZ", rotateZ);
    }

    void StartMove() { StartMove(time); }
    /// Sets the time per turn; starts spinning unless a spin already runs, which takes the time from its next
    /// turn.
    void StartMove(float newTime);
    /// Stops the spin; the target keeps its current rotation.
    void EndMove();

    void Start() override;
    void OnDestroy() override;

    /// Its target, and the target's transform, set; a positive time per turn.
    void CheckData(ProblemSink& problems) override;
    /// Whether it spins, the time per turn, the angles the turns start from and how far the turn has got.
    void VisitState(StateVisitor& state) const override;

private:
    void Step(float t);

    Vector3 startAngles;
    /// The running turn's progress at its latest step, 0 to 1.
    float turned = 0;
};

} // namespace powder
