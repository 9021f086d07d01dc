#include "mechanisms/Door.h"

#include "engine/math/Mathf.h"
#include "routines/CoroutineUtils.h"

namespace powder {

namespace {

using StateHandler = Delegate<void(bool)>;

} // namespace

void Door::Start() {
    if (Trigger* t = trigger.Get()) {
        t->Subscribe(StateHandler::Bind<&Door::ChangeState>(this));
        subscribed = t;
    }
}

void Door::OnDestroy() {
    // The movement runs on the shared host: it must not outlive the leaves' door.
    CoroutineUtils::Stop(stateChangerCoroutine);
    if (Trigger* t = subscribed.Get()) {
        t->Unsubscribe(StateHandler::Bind<&Door::ChangeState>(this));
    }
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
    // The whole distance from this movement's own start: leaves caught part-way jump to it at the first step.
    stateChangerCoroutine = CoroutineUtils::Start(
        CoroutineUtils::LerpFloat01([this, from, to](float t) { PlaceLeaves(Mathf::Lerp(from, to, t)); }, openTime));
}

void Door::PlaceLeaves(float offset) {
    if (Transform* l = left.Get()) {
        l->SetLocalPosition(Vector3(offset, 0, 0));
    }
    if (Transform* r = right.Get()) {
        r->SetLocalPosition(Vector3(-offset, 0, 0));
    }
}

} // namespace powder
