/*
 * Moves the caller's elapsed time on, folds it into one pass according to the mode and divides by
 * the length to get progress.
 */
#include "mechanisms/MovementPass.h"

#include "engine/math/Mathf.h"

namespace powder {

std::optional<float> MovementPass::Advance(float& elapsed, float delta, bool inverse, Mode mode, float length) {
    // Negated so that a NaN length is refused along with zero and negative ones; elapsed then
    // stays untouched.
    if (!(length > 0)) {
        return std::nullopt;
    }
    elapsed += inverse ? -delta : delta;
    float inPass = elapsed;
    switch (mode) {
    case Mode::Once:
        elapsed = Mathf::Clamp(elapsed, 0.0f, length);
        inPass = elapsed;
        break;
    case Mode::Loop:
        // Only the reading is wrapped, not elapsed itself. With length 2 and elapsed 2.5, Loop
        // reads 0.5, progress 0.25, while PingPong reads 1.5, progress 0.75.
        inPass = Mathf::Repeat(elapsed, length);
        break;
    case Mode::PingPong:
        inPass = Mathf::PingPong(elapsed, length);
        break;
    }
    return inPass / length;
}

} // namespace powder
