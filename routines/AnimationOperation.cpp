#include "routines/AnimationOperation.h"

#include "engine/runtime/Engine.h"
#include "routines/CoroutineUtils.h"

namespace powder {

AnimationOperation::AnimationOperation(Animator& animator) : state(std::make_shared<State>()) {
    state->animationWaitRoutine = CoroutineUtils::Start(CoroutineUtils::ExecuteAfter(
        [s = state, target = Ref<Animator>(&animator)] { Measure(s, target); }, WaitInstruction()));
}

void AnimationOperation::Measure(const std::shared_ptr<State>& state, const Ref<Animator>& animator) {
    // An animator gone since the trigger has no state left to wait for.
    Animator* a = animator.Get();
    const float length = a != nullptr ? a->GetCurrentAnimatorStateInfo(0).length : 0.0f;
    const float wait = length - Time::DeltaTime();
    // A wait of 0 or less completes inside the start, which then hands back no handle.
    state->animationWaitRoutine =
        CoroutineUtils::Start(CoroutineUtils::Delay(wait, [s = state] { s->animationWaitRoutine = Routine(); }));
}

} // namespace powder
