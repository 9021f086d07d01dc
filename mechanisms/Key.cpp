#include "mechanisms/Key.h"

#include "engine/scene/DebugShapes.h"
#include "engine/scene/ProblemSink.h"
#include "routines/CoroutineUtils.h"

namespace powder {

namespace {

using ReportHandler = Delegate<void(bool)>;

} // namespace

void Key::Awake() {
    if (Trigger* t = actionDitonateTrigger.Get()) {
        subscription = t->Subscribe(ReportHandler::Bind<&Key::OnTriggered>(this));
    }
}

void Key::OnDestroy() {
    for (const Routine& r : pending) {
        CoroutineUtils::Stop(r);
    }
    pending.clear();
    scaleChangeCoroutine = Routine();
    // Off the trigger at once, not when the memory goes: a report now must not replay the collection.
    subscription.Disconnect();
}

void Key::OnTriggered(bool active) {
    if (!active) {
        return;
    }
    collected = true;
    if (Animator* a = animator.Get()) {
        a->SetBool("Collected", true);
    }
    std::erase_if(pending, [](const Routine& r) { return !r.IsRunning(); });
    scaleChangeCoroutine = CoroutineUtils::Start(CoroutineUtils::Delay(0.4f, [this] {
        if (ParticleSystem* burst = collectParticle.Get()) {
            burst->Play();
        }
    }));
    pending.push_back(scaleChangeCoroutine);
}

void Key::CheckData(ProblemSink& problems) {
    problems.Require(*this, "actionDitonateTrigger", actionDitonateTrigger);
    problems.Require(*this, "animator", animator);
}

void Key::DrawDebug(DebugShapes& shapes) const {
    shapes.Wire(actionDitonateTrigger.Get(), *this);
}

} // namespace powder
