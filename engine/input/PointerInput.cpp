/*
 * Queues polled pointer events and folds them into one state per frame, leaving in the queue
 * whatever must wait for a later frame.
 */
#include "engine/input/PointerInput.h"

namespace powder {

void PointerInput::ClearSource() {
    source.reset();
    pending.clear();
}

void PointerInput::Sample() {
    if (source) {
        polled.clear();
        source->Poll(polled);
        pending.insert(pending.end(), polled.begin(), polled.end());
    }
    state.wentDown = false;
    state.wentUp = false;
    bool edgeTaken = false;
    while (!pending.empty()) {
        const PointerEvent& event = pending.front();
        const bool edge = (event.kind == PointerEvent::Kind::Press && !state.held) ||
                          (event.kind == PointerEvent::Kind::Release && state.held);
        if (edge) {
            if (edgeTaken) {
                // The second edge stays at the front of the queue with everything behind it, so
                // arrival order holds and the next sample starts there.
                break;
            }
            edgeTaken = true;
            state.held = event.kind == PointerEvent::Kind::Press;
            state.wentDown = state.held;
            state.wentUp = !state.held;
        }
        state.position = event.position;
        pending.pop_front();
    }
}

} // namespace powder
