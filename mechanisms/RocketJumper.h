#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "mechanisms/DetonatingPoint.h"
#include "mechanisms/IProgressTracker.h"
#include "mechanisms/Trigger.h"

namespace powder {

/// A rocket that, once its trigger fires, flies from `startPoint` to `endPoint` along `flyCurve` in `flyTime`
/// seconds, reporting progress at every step, and detonates `detonatingPoint` at the end. An obstacle on
/// `collidetLayers` within `collideDistance` ahead bursts it where it is, without detonating.
class RocketJumper : public Behaviour, public IProgressTracker {
public:
    /// Raised whenever the rocket makes progress.
    Event<> ProgressContinuedEvent;
    Ref<Trigger> triggerToStart;
    Ref<Transform> startPoint;
    Ref<Transform> endPoint;
    float flyTime = 0;
    /// Flight progress 0..1 to the interpolation value between start and end.
    AnimationCurve flyCurve = AnimationCurve::Default();
    /// The moving body; its object carries the mesh renderer.
    Ref<Transform> rocket;
    Ref<DetonatingPoint> detonatingPoint;
    /// Layers that stop the rocket, trigger volumes included.
    int collidetLayers = 0;
    /// How far ahead obstacles are looked for, in world units.
    float collideDistance = 0;
    Ref<ParticleSystem> rocketTale;
    Ref<ParticleSystem> rocketBlowUp;

    bool activated = false;
    /// Set once the rocket has stopped, by an obstacle or at the end.
    bool endFly = false;
    Routine flyCoroutine;

    void Fields(FieldVisitor& v) override {
        v("triggerToStart", triggerToStart);
        v("startPoint", startPoint);
        v("endPoint", endPoint);
        v("flyTime", flyTime);
        v("flyCurve", flyCurve);
        v("rocket", rocket);
        v("detonatingPoint", detonatingPoint);
        v("collidetLayers", collidetLayers);
        v("collideDistance", collideDistance);
        v("rocketTale", rocketTale);
        v("rocketBlowUp", rocketBlowUp);
    }

    void ProgressContinued(Action action) override { ProgressContinuedEvent.AddForever(std::move(action)); }

    /// Starts the flight, once; never for a rocket that has already burst.
    void Activate();
    /// The flight's end: places the rocket at the curve's end, bursts it and detonates the point.
    void Detonate();
    /// Places the rocket at flight progress `delta`, reports progress and looks for an obstacle ahead.
    void UpdateRocketPosition(float delta);
    /// Pins a waiting rocket to the start and points its local up axis from start to end.
    void UpdateRocketTransform();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Its flight's ends, body, detonating point and exhaust set; a flight time of 0 or more.
    void CheckData(ProblemSink& problems) override;
    /// The wire from its start trigger and its flight from start to end.
    void DrawDebug(DebugShapes& shapes) const override;
    /// Whether it has started and stopped, and how far its flight has got.
    void VisitState(StateVisitor& state) const override;

    /// "flying", then "landed" (its point set off) or "burst" (stopped by an obstacle).
    std::string Status() const override { return endFly ? (landed ? "landed" : "burst") : activated ? "flying" : ""; }

    /// Set when a finished flight sets off its point.
    bool landed = false;

private:
    void TriggerAction(bool active);
    void HideRocket();
    /// Stops the exhaust trail and takes its object out.
    void StopTale();
    void PlayBlowUp();

    /// Keeps the jumper on its start trigger; goes with the jumper.
    Connection subscription;
    /// The flight's progress at its latest step, 0 to 1.
    float flown = 0;
};

} // namespace powder
