#include "mechanisms/Rocket.h"

namespace powder {

void Rocket::Awake() {
    if (Trigger* trigger = actionDitonateTrigger.Get()) {
        trigger->Subscribe(Trigger::Handler::Bind<&Rocket::TriggerAction>(this));
    }
}

void Rocket::OnDestroy() {
    // The trigger may outlive the rocket: it must not call into a rocket that is gone.
    if (Trigger* trigger = actionDitonateTrigger.Get()) {
        trigger->Unsubscribe(Trigger::Handler::Bind<&Rocket::TriggerAction>(this));
    }
}

void Rocket::TriggerAction(bool) {
    // A release report starts the flight as well as a press.
    if (Animator* a = animator.Get()) {
        a->SetBool("Fly", true);
    }
}

} // namespace powder
