#include "mechanisms/Rocket.h"

#include "engine/scene/DebugShapes.h"
#include "engine/scene/ProblemSink.h"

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
    launched = true;
    if (Animator* a = animator.Get()) {
        a->SetBool("Fly", true);
    }
}

void Rocket::CheckData(ProblemSink& problems) {
    problems.Require(*this, "actionDitonateTrigger", actionDitonateTrigger);
    problems.Require(*this, "animator", animator);
    if (GetSceneObject().GetComponent<Trigger>() == nullptr) {
        problems.Add(*this, "", "no Trigger on the rocket's own object (the level's main trigger)");
    }
}

void Rocket::DrawDebug(DebugShapes& shapes) const {
    shapes.Wire(actionDitonateTrigger.Get(), *this);
}

} // namespace powder
