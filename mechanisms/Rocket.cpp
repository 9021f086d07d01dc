#include "mechanisms/Rocket.h"

namespace powder {

void Rocket::Awake() {
    if (Trigger* trigger = actionDitonateTrigger.Get()) {
        subscription = trigger->Subscribe(Trigger::Handler::Bind<&Rocket::TriggerAction>(this));
    }
}

void Rocket::OnDestroy() {
    // The trigger may outlive the rocket: it must not call into a rocket that is gone.
    subscription.Disconnect();
}

void Rocket::TriggerAction(bool) {
    // A release report starts the flight as well as a press.
    if (Animator* a = animator.Get()) {
        a->SetBool("Fly", true);
    }
}

} // namespace powder
