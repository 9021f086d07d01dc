/*
 * Finds clips and states by exact name with a linear scan. The results are positions in the lists,
 * so erasing or reordering entries makes an index that Animator keeps stale.
 */
#include "engine/animation/AnimatorController.h"

namespace powder {

int AnimatorController::FindClip(std::string_view name) const {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace powder
