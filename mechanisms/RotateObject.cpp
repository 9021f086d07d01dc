#include "mechanisms/RotateObject.h"

#include "engine/scene/ProblemSink.h"
#include "engine/scene/StateVisitor.h"
#include "routines/CoroutineUtils.h"

namespace powder {

void RotateObject::Start() {
    if (rotateOnStart) {
        StartMove(time);
    }
}

void RotateObject::OnDestroy() {
    // The step callbacks hold `this`, so the runner has to be disposed of before the object goes.
    EndMove();
}

void RotateObject::StartMove(float newTime) {
    time = newTime;
    if (m) {
        return;
    }
    startAngles = GetTransform().EulerAngles();
    m = std::make_unique<MultipleCoroutine>(this);
    m->Add([this]() -> RoutineBody { return CoroutineUtils::LerpFloat01([this](float t) { Step(t); }, time); });
    m->StartCoroutines(true);
}

void RotateObject::EndMove() {
    if (m) {
        m->Dispose();
        m.reset();
    }
}

void RotateObject::Step(float t) {
    turned = t;
    const TransformReference* reference = target.Get();
    Transform* spun = reference != nullptr ? reference->transform.Get() : nullptr;
    if (spun == nullptr) {
        return;
    }
    const float c = curve.Evaluate(t) * 360.0f;
    spun->SetRotation(Quaternion::Euler(startAngles.x + (rotateX ? c : 0), startAngles.y + (rotateY ? c : 0),
                                        startAngles.z + (rotateZ ? c : 0)));
}

void RotateObject::VisitState(StateVisitor& state) const {
    state.Flag(m != nullptr);
    state.Number(time);
    state.Number(startAngles.x);
    state.Number(startAngles.y);
    state.Number(startAngles.z);
    state.Number(turned);
}

void RotateObject::CheckData(ProblemSink& problems) {
    problems.Require(*this, "target", target);
    problems.RequireTime(*this, "time", time, false);
    if (target && !target->transform) {
        problems.Add(*this, "target", "target's transform is not set");
    }
}

} // namespace powder
