#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/scene/Behaviour.h"
#include "mechanisms/RotationIntermediary.h"
#include "mechanisms/Trigger.h"

namespace powder {

/// Turns a body between `startAngle` and `endAngle` about the chosen Euler axes over `time` seconds, once, in a
/// loop or back and forth, eased by `rotateCurve`. One trigger switches the motion on and off, another sets its
/// direction.
class RotatingObject : public Behaviour {
public:
    enum class RotaitingType { Once = 0, Loop = 1, PingPong = 2 };
    friend constexpr EnumValues ValuesOf(RotaitingType) { return {0, 2}; }

    /// The Euler axes that are driven; the others keep the body's current angle.
    struct Axes {
        bool x = false;
        bool y = false;
        bool z = false;
        void Fields(FieldVisitor& v) {
            v("x", x);
            v("y", y);
            v("z", z);
        }
    };

    Ref<RotationIntermediary> rotatedIntermediary;
    RotaitingType rotatedType = RotaitingType::Once;
    Axes rotateAxis;
    /// Degrees at progress 0 and at progress 1.
    float startAngle = 0;
    float endAngle = 0;
    AnimationCurve rotateCurve = AnimationCurve::Default();
    /// Seconds for one pass; must be positive.
    float time = 0;
    /// Initial progress, 0..1, applied only with `rotateOnStart`.
    float startValue = 0;
    bool rotateOnStart = true;
    Ref<Trigger> rotateTrigger;
    bool inverse = false;
    Ref<Trigger> inverseTrigger;
    /// Editor preview only.
    bool updateOnEditor = false;

    bool isRotating = false;
    /// Elapsed motion time in seconds; not wrapped by `Loop` and `PingPong`.
    float rotateTime = 0;

    void Fields(FieldVisitor& v) override {
        v("rotatedIntermediary", rotatedIntermediary);
        v("rotatedType", rotatedType);
        v("rotateAxis", rotateAxis);
        v("startAngle", startAngle);
        v("endAngle", endAngle);
        v("rotateCurve", rotateCurve);
        v("time", time);
        v("startValue", startValue);
        v("rotateOnStart", rotateOnStart);
        v("rotateTrigger", rotateTrigger);
        v("inverse", inverse);
        v("inverseTrigger", inverseTrigger);
        v("updateOnEditor", updateOnEditor);
    }

    /// From progress 0, running.
    void StartRotate() {
        rotateTime = 0;
        isRotating = true;
    }
    void Play() { isRotating = true; }
    void Stop() { isRotating = false; }
    void ResetRotate() { rotateTime = 0; }

    void UpdateMove(float deltaTime);
    /// Sets the driven axes to the angle at progress `delta`, keeping the body's other Euler angles.
    void RotatePositionWithDelta(float delta);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// What it turns set and a positive time.
    void CheckData(ProblemSink& problems) override;
    /// Whether it runs, which way, and how long it has run.
    void VisitState(StateVisitor& state) const override;
    /// The wires from its triggers.
    void DrawDebug(DebugShapes& shapes) const override;
    /// "turning", "stopped", or "arrived" at the end of a turn made once.
    std::string Status() const override {
        const bool done = rotatedType == RotaitingType::Once && (inverse ? rotateTime <= 0 : rotateTime >= time);
        return !isRotating ? "stopped" : done ? "arrived" : "turning";
    }

private:
    void RotateTriggerAction(bool active) { isRotating = active; }
    void InverseTriggerAction(bool active) { inverse = active; }

    /// Keep the object on its triggers; they go with it.
    Connection rotateSubscription;
    Connection inverseSubscription;
};

} // namespace powder
