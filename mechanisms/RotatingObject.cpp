/*
 * Keeps a running clock in `rotateTime`, turns it into progress from 0 to 1 according to the
 * motion type, and writes the matching angle through the intermediary. The triggers only change
 * flags: one lets the clock run, the other sets its sign, so reversing continues from the current
 * angle. A `Once` motion that has reached its limit stays switched on and keeps writing its final
 * angle.
 */
#include "mechanisms/RotatingObject.h"

#include "engine/math/Mathf.h"
#include "engine/runtime/Engine.h"

namespace powder {

namespace {

using Report = Trigger::Handler;

} // namespace

void RotatingObject::Start() {
    if (Trigger* t = rotateTrigger.Get()) {
        t->Subscribe(Report::Bind<&RotatingObject::RotateTriggerAction>(this));
        // Remembered apart from the public field, so `OnDestroy` leaves the trigger joined here
        // even if the field has changed since.
        subscribedRotate = t;
    }
    if (Trigger* t = inverseTrigger.Get()) {
        t->Subscribe(Report::Bind<&RotatingObject::InverseTriggerAction>(this));
        subscribedInverse = t;
    }
    if (rotateOnStart) {
        isRotating = true;
        // Turns progress into seconds: 0.25 of a 4-second pass starts the clock at 1.
        rotateTime = startValue * time;
    }
}

void RotatingObject::Update() {
    UpdateMove(Time::DeltaTime());
}

void RotatingObject::OnDestroy() {
    // Triggers may outlive the object: they must not switch one that is gone.
    if (Trigger* t = subscribedRotate.Get()) {
        t->Unsubscribe(Report::Bind<&RotatingObject::RotateTriggerAction>(this));
    }
    if (Trigger* t = subscribedInverse.Get()) {
        t->Unsubscribe(Report::Bind<&RotatingObject::InverseTriggerAction>(this));
    }
}

void RotatingObject::UpdateMove(float deltaTime) {
    if (!isRotating || !rotatedIntermediary) {
        return;
    }
    // A pass of no length has no progress to give; dividing by it would turn the body by NaN.
    if (!(time > 0)) {
        return;
    }
    rotateTime += inverse ? -deltaTime : deltaTime;
    float inPass = rotateTime;
    switch (rotatedType) {
    case RotaitingType::Once:
        // The clock itself is clamped, not just the progress; otherwise time run up past the end
        // would have to be undone before a reversal showed.
        rotateTime = Mathf::Clamp(rotateTime, 0.0f, time);
        inPass = rotateTime;
        break;
    case RotaitingType::Loop:
        // With a 4-second pass, a clock at 5 gives 1 here, progress 0.25; `PingPong` gives 3,
        // progress 0.75, on the way back.
        inPass = Mathf::Repeat(rotateTime, time);
        break;
    case RotaitingType::PingPong:
        inPass = Mathf::PingPong(rotateTime, time);
        break;
    }
    RotatePositionWithDelta(inPass / time);
}

void RotatingObject::RotatePositionWithDelta(float delta) {
    RotationIntermediary* body = rotatedIntermediary.Get();
    if (body == nullptr) {
        return;
    }
    delta = Mathf::Clamp01(delta);
    const Vector3 current = body->Rotation().eulerAngles();
    // Clamping the curve's value cuts off overshoot, so the angle stays between the two limits.
    // `endAngle` may be the smaller: from 90 to 30, a value of 0.5 gives 60.
    const float angle = startAngle + (endAngle - startAngle) * Mathf::Clamp01(rotateCurve.Evaluate(delta));
    body->SetRotation(Quaternion::Euler(rotateAxis.x ? angle : current.x, rotateAxis.y ? angle : current.y,
                                        rotateAxis.z ? angle : current.z));
}

} // namespace powder
