#include "mechanisms/PressurePlate.h"

#include "engine/scene/ProblemSink.h"
#include "engine/scene/StateVisitor.h"

namespace powder {

void PressurePlate::Update() {
    if (isTriggered && triggerOnce) {
        return;
    }
    CollisionEvent* sensor = collisionEvent.Get();
    if (sensor == nullptr) {
        return;
    }
    const int touching = sensor->TouchCount();
    if (!Pressed() && touching > 0) {
        // With `invers` set, a press reports false and a release true.
        activated = !invers;
        // Raised before the flag: the first report's subscribers still read `IsTriggered` false.
        Trigger.Raise(activated);
        isTriggered = true;
        if (ParticleSystem* p = paticles.Get()) {
            p->Play();
        }
    } else if (Pressed() && touching == 0) {
        activated = invers;
        Trigger.Raise(activated);
        isTriggered = true;
        if (ParticleSystem* p = paticles.Get()) {
            p->Stop();
        }
    }
}

void PressurePlate::VisitState(StateVisitor& state) const {
    Trigger::VisitState(state);
    state.Flag(activated);
}

void PressurePlate::CheckData(ProblemSink& problems) {
    problems.Require(*this, "paticles", paticles);
    problems.Require(*this, "collisionEvent", collisionEvent);
}

} // namespace powder
