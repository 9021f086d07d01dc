#pragma once

#include "engine/animation/Animator.h"
#include "engine/routines/Routine.h"

#include <memory>

namespace powder {

/// A wait for the animation an animator has just been switched to: one frame for the animator to enter the new
/// state, then that state's length less the frame's delta, so about the state's length in all. Its routines run
/// on the global routine host. Each operation measures once; it cannot be restarted.
class AnimationOperation final : public CustomWait {
public:
    /// Starts measuring at once.
    explicit AnimationOperation(Animator& animator);

    /// The wait in progress; none once the operation has completed.
    Routine animationWaitRoutine() const { return state->animationWaitRoutine; }
    /// True until the operation has completed.
    bool keepWaiting() const { return static_cast<bool>(state->animationWaitRoutine); }
    bool KeepWaiting() override { return keepWaiting(); }

private:
    /// Shared with the operation's routines, which may outlive the operation itself.
    struct State {
        Routine animationWaitRoutine;
    };
    static void Measure(const std::shared_ptr<State>& state, const Ref<Animator>& animator);

    std::shared_ptr<State> state;
};

} // namespace powder
