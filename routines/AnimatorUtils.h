#pragma once

#include "engine/animation/Animator.h"
#include "routines/AnimationOperation.h"

#include <memory>
#include <string_view>

namespace powder {

/// Services for the engine's animator: fire a trigger and wait for the animation it starts, look up clip lengths.
class AnimatorUtils {
public:
    /// Sets the trigger, then returns a wait for the state it leads to: `co_yield AnimateTrigger(animator, "Open")`.
    static std::shared_ptr<AnimationOperation> AnimateTrigger(Animator& animator, std::string_view triggerName);
    static std::shared_ptr<AnimationOperation> AnimateTrigger(Animator& animator, int triggerID);
    /// Seconds of the first clip of the animator's controller, in its order, named exactly `animationName`; 0 for
    /// an empty name. Throws std::invalid_argument when no clip has that name.
    static float GetAnimationLength(const Animator& animator, std::string_view animationName);
};

} // namespace powder
