/*
 * Fires animator triggers paired with a wait for the resulting animation, and looks up clip
 * lengths by name.
 */
#include "routines/AnimatorUtils.h"

#include <stdexcept>
#include <string>

namespace powder {

std::shared_ptr<AnimationOperation> AnimatorUtils::AnimateTrigger(Animator& animator, std::string_view triggerName) {
    animator.SetTrigger(triggerName);
    // Built after the trigger is set, because the operation starts its one-frame wait and
    // measurement as soon as it is constructed.
    return std::make_shared<AnimationOperation>(animator);
}

std::shared_ptr<AnimationOperation> AnimatorUtils::AnimateTrigger(Animator& animator, int triggerID) {
    animator.SetTrigger(triggerID);
    return std::make_shared<AnimationOperation>(animator);
}

float AnimatorUtils::GetAnimationLength(const Animator& animator, std::string_view animationName) {
    // Tested before the controller is read, so an empty name never throws.
    if (animationName.empty()) {
        return 0;
    }
    if (const AnimatorController* controller = animator.runtimeAnimatorController()) {
        for (const AnimationClip& clip : controller->clips) {
            if (clip.name == animationName) {
                return clip.Length();
            }
        }
    }
    // Also reached when the animator has no controller at all.
    throw std::invalid_argument("GetAnimationLength: no animation clip named \"" + std::string(animationName) + "\"");
}

} // namespace powder
