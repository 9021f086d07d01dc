#include "mechanisms/Door.h"

#include "engine/math/Mathf.h"
#include "engine/scene/DebugShapes.h"
#include "engine/scene/ProblemSink.h"
#include "engine/scene/StateVisitor.h"
#include "routines/CoroutineUtils.h"

namespace powder {

namespace {

using StateHandler = Delegate<void(bool)>;

} // namespace

void Door::Start() {
    if (Trigger* t = trigger.Get()) {
        subscription = t->Subscribe(StateHandler::Bind<&Door::ChangeState>(this));
    }
}

void Door::OnDestroy() {
    // The movement runs on the shared host: it must not outlive the leaves' door.
    CoroutineUtils::Stop(stateChangerCoroutine);
    // Off the trigger at once, not when the memory goes: a report now must not start a movement again.
    subscription.Disconnect();
}

void Door::ChangeState(bool open) {
    if (isOpen == open) {
        return;
    }
    CoroutineUtils::Stop(stateChangerCoroutine);
    const float closed = closeDistance;
    const float opened = closeDistance + openDistance;
    const float from = open ? closed : opened;
    const float to = open ? opened : closed;
    isOpen = open;
    movement = 0;
    // The whole distance from this movement's own start: leaves caught part-way jump to it at the first step.
    stateChangerCoroutine = CoroutineUtils::Start(CoroutineUtils::LerpFloat01(
        [this, from, to](float t) {
            movement = t;
            PlaceLeaves(Mathf::Lerp(from, to, t));
        },
        openTime));
}

void Door::PlaceLeaves(float offset) {
    if (Transform* l = left.Get()) {
        l->SetLocalPosition(Vector3(offset, 0, 0));
    }
    if (Transform* r = right.Get()) {
        r->SetLocalPosition(Vector3(-offset, 0, 0));
    }
}

void Door::CheckData(ProblemSink& problems) {
    problems.Require(*this, "left", left);
    problems.Require(*this, "right", right);
}

void Door::VisitState(StateVisitor& state) const {
    state.Flag(isOpen);
    state.Flag(stateChangerCoroutine.IsRunning());
    state.Number(movement);
}

void Door::DrawDebug(DebugShapes& shapes) const {
    shapes.Wire(trigger.Get(), *this);
}

} // namespace powder
