#include "mechanisms/MovingObject.h"

#include "engine/math/Mathf.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/DebugShapes.h"
#include "engine/scene/ProblemSink.h"
#include "engine/scene/StateVisitor.h"
#include "mechanisms/MovementPass.h"

#include <string>

namespace powder {

static_assert(static_cast<int>(MovingObject::MovementType::Loop) == static_cast<int>(MovementPass::Mode::Loop) &&
                  static_cast<int>(MovingObject::MovementType::PingPong) ==
                      static_cast<int>(MovementPass::Mode::PingPong),
              "the pass modes keep the data files' values");

namespace {

using Report = Trigger::Handler;

} // namespace

void MovingObject::Start() {
    if (Trigger* t = moveTrigger.Get()) {
        moveSubscription = t->Subscribe(Report::Bind<&MovingObject::MoveTriggerAction>(this));
    }
    if (Trigger* t = inverseTrigger.Get()) {
        inverseSubscription = t->Subscribe(Report::Bind<&MovingObject::InverseTriggerAction>(this));
    }
    moveTime = startPosition * time;
    MovePositionWithDelta(startPosition);
    if (moveOnStart) {
        isMoving = true;
    }
}

void MovingObject::Update() {
    UpdateMove(Time::DeltaTime());
}

void MovingObject::OnDestroy() {
    // Triggers may outlive the mover: they must not switch a mover that is gone.
    moveSubscription.Disconnect();
    inverseSubscription.Disconnect();
}

void MovingObject::UpdateMove(float deltaTime) {
    if (!isMoving || !movementIntermediary) {
        return;
    }
    // A pass of no length gives no progress; dividing by it would place the body at NaN.
    if (const std::optional<float> progress =
            MovementPass::Advance(moveTime, deltaTime, inverse, static_cast<MovementPass::Mode>(movementType), time)) {
        MovePositionWithDelta(*progress);
    }
}

void MovingObject::MovePositionWithDelta(float delta) {
    MovementIntermediary* body = movementIntermediary.Get();
    if (body == nullptr) {
        return;
    }
    delta = Mathf::Clamp01(delta);
    const int segments = static_cast<int>(points.size()) - 1;
    const int index = Mathf::FloorToInt(delta * static_cast<float>(segments));
    if (index < 0 || index >= segments) {
        return;
    }
    const Transform* from = points[static_cast<std::size_t>(index)].Get();
    const Transform* to = points[static_cast<std::size_t>(index) + 1].Get();
    if (from == nullptr || to == nullptr) {
        return;
    }
    // The curve runs over the whole path; its value, spread over the segments, gives the place within the
    // chosen one, so the body moves on continuously from segment to segment.
    const float fraction = moveCurve.Evaluate(delta) * static_cast<float>(segments) - static_cast<float>(index);
    body->SetPosition(Vector3::Lerp(from->Position(), to->Position(), fraction));
}

void MovingObject::CheckData(ProblemSink& problems) {
    problems.Require(*this, "movementIntermediary", movementIntermediary);
    if (points.size() < 2) {
        problems.Add(*this, "points", "points has " + std::to_string(points.size()) + " entries, expected at least 2");
    }
    problems.RequireTime(*this, "time", time, false);
}

void MovingObject::VisitState(StateVisitor& state) const {
    state.Flag(isMoving);
    state.Flag(inverse);
    state.Number(moveTime);
}

void MovingObject::DrawDebug(DebugShapes& shapes) const {
    shapes.Wire(moveTrigger.Get(), *this);
    shapes.Wire(inverseTrigger.Get(), *this);
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i - 1] && points[i]) {
            shapes.Line(points[i - 1]->Position(), points[i]->Position(), DebugShapes::wireColor);
        }
    }
}

} // namespace powder
