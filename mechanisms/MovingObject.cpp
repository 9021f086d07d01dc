#include "mechanisms/MovingObject.h"

#include "engine/math/Mathf.h"
#include "engine/runtime/Engine.h"

namespace powder {

namespace {

using Report = Trigger::Handler;

} // namespace

void MovingObject::Start() {
    if (Trigger* t = moveTrigger.Get()) {
        t->Subscribe(Report::Bind<&MovingObject::MoveTriggerAction>(this));
        subscribedMove = t;
    }
    if (Trigger* t = inverseTrigger.Get()) {
        t->Subscribe(Report::Bind<&MovingObject::InverseTriggerAction>(this));
        subscribedInverse = t;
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
    if (Trigger* t = subscribedMove.Get()) {
        t->Unsubscribe(Report::Bind<&MovingObject::MoveTriggerAction>(this));
    }
    if (Trigger* t = subscribedInverse.Get()) {
        t->Unsubscribe(Report::Bind<&MovingObject::InverseTriggerAction>(this));
    }
}

void MovingObject::UpdateMove(float deltaTime) {
    if (!isMoving || !movementIntermediary) {
        return;
    }
    // A pass of no length has no progress to give; dividing by it would place the body at NaN.
    if (!(time > 0)) {
        return;
    }
    moveTime += inverse ? -deltaTime : deltaTime;
    float inPass = moveTime;
    switch (movementType) {
    case MovementType::Once:
        moveTime = Mathf::Clamp(moveTime, 0.0f, time);
        inPass = moveTime;
        break;
    case MovementType::Loop:
        inPass = Mathf::Repeat(moveTime, time);
        break;
    case MovementType::PingPong:
        inPass = Mathf::PingPong(moveTime, time);
        break;
    }
    MovePositionWithDelta(inPass / time);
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

} // namespace powder
