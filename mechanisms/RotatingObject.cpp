#include "mechanisms/RotatingObject.h"

#include "engine/math/Mathf.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/DebugShapes.h"
#include "engine/scene/ProblemSink.h"
#include "engine/scene/StateVisitor.h"
#include "mechanisms/MovementPass.h"

namespace powder {

static_assert(static_cast<int>(RotatingObject::RotaitingType::Loop) == static_cast<int>(MovementPass::Mode::Loop) &&
                  static_cast<int>(RotatingObject::RotaitingType::PingPong) ==
                      static_cast<int>(MovementPass::Mode::PingPong),
              "the pass modes keep the data files' values");

namespace {

using Report = Trigger::Handler;

} // namespace

void RotatingObject::Start() {
    if (Trigger* t = rotateTrigger.Get()) {
        rotateSubscription = t->Subscribe(Report::Bind<&RotatingObject::RotateTriggerAction>(this));
    }
    if (Trigger* t = inverseTrigger.Get()) {
        inverseSubscription = t->Subscribe(Report::Bind<&RotatingObject::InverseTriggerAction>(this));
    }
    if (rotateOnStart) {
        isRotating = true;
        rotateTime = startValue * time;
    }
}

void RotatingObject::Update() {
    UpdateMove(Time::DeltaTime());
}

void RotatingObject::OnDestroy() {
    // Triggers may outlive the object: they must not switch one that is gone.
    rotateSubscription.Disconnect();
    inverseSubscription.Disconnect();
}

void RotatingObject::UpdateMove(float deltaTime) {
    if (!isRotating || !rotatedIntermediary) {
        return;
    }
    // A pass of no length gives no progress; dividing by it would turn the body by NaN.
    if (const std::optional<float> progress =
            MovementPass::Advance(rotateTime, deltaTime, inverse, static_cast<MovementPass::Mode>(rotatedType), time)) {
        RotatePositionWithDelta(*progress);
    }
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

void RotatingObject::CheckData(ProblemSink& problems) {
    problems.Require(*this, "rotatedIntermediary", rotatedIntermediary);
    problems.RequireTime(*this, "time", time, false);
}

void RotatingObject::VisitState(StateVisitor& state) const {
    state.Flag(isRotating);
    state.Flag(inverse);
    state.Number(rotateTime);
}

void RotatingObject::DrawDebug(DebugShapes& shapes) const {
    shapes.Wire(rotateTrigger.Get(), *this);
    shapes.Wire(inverseTrigger.Get(), *this);
}

} // namespace powder
