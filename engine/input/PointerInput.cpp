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
                break;
            }
            edgeTaken = true;
            state.held = event.kind == PointerEvent::Kind::Press;
            state.wentDown = state.held;
            state.wentUp = !state.held;
        }
        state.position = event.position;
        pending.pop_front();
        if (edge && state.held) {
            // The frame of a press reads where it went down: the moves after it wait for the next frame, so
            // that a stroke's path starts at its press and not where the pointer had got to by the frame's end.
            break;
        }
    }
}

} // namespace powder
