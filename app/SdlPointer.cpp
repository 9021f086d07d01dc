/*
 * Turns SDL mouse and touch events into one stream of pointer events in drawable pixels. `Handle`
 * translates each SDL event and queues the result, and `Poll` hands the queue over and empties it.
 * `SetSizes` has to be called before translation and after a resize, as both conversions scale by
 * the stored sizes.
 */
#include "app/SdlPointer.h"

#include <algorithm>

namespace powder {

void SdlPointer::SetSizes(int windowW, int windowH, int drawableW, int drawableH) {
    // Clamped to 1 so that the scale in `FromWindow` never divides by zero.
    windowWidth = std::max(windowW, 1);
    windowHeight = std::max(windowH, 1);
    drawableWidth = std::max(drawableW, 1);
    drawableHeight = std::max(drawableH, 1);
}

Vector2 SdlPointer::FromWindow(float x, float y) const {
    // With a 400x800 window on an 800x1600 drawable both scales are 2, so the mouse at (0, 0)
    // becomes (1, 1599).
    const float sx = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
    const float sy = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
    // Window rows run from the top; screen points from the bottom. Pixel centres, as the camera counts them.
    return {(x + 0.5f) * sx, static_cast<float>(drawableHeight) - (y + 0.5f) * sy};
}

Vector2 SdlPointer::FromTouch(float x, float y) const {
    // SDL gives touch positions as fractions of the window from the top left, so only the drawable
    // size matters and y is flipped.
    return {x * static_cast<float>(drawableWidth), (1.0f - y) * static_cast<float>(drawableHeight)};
}

std::optional<PointerEvent> SdlPointer::Translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return std::nullopt;
        }
        return PointerEvent{event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Press : PointerEvent::Kind::Release,
                            FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y))};
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return std::nullopt;
        }
        // Moves are reported whether or not a button is down.
        return PointerEvent{PointerEvent::Kind::Move,
                            FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))};
    case SDL_FINGERDOWN:
        if (finger) {
            return std::nullopt;
        }
        finger = event.tfinger.fingerId;
        return PointerEvent{PointerEvent::Kind::Press, FromTouch(event.tfinger.x, event.tfinger.y)};
    case SDL_FINGERMOTION:
        if (!finger || *finger != event.tfinger.fingerId) {
            return std::nullopt;
        }
        return PointerEvent{PointerEvent::Kind::Move, FromTouch(event.tfinger.x, event.tfinger.y)};
    case SDL_FINGERUP:
        if (!finger || *finger != event.tfinger.fingerId) {
            return std::nullopt;
        }
        // Once released, the next finger to go down becomes the pointer. A finger already resting
        // on the screen does not take over, since its motion matches no stored id.
        finger.reset();
        return PointerEvent{PointerEvent::Kind::Release, FromTouch(event.tfinger.x, event.tfinger.y)};
    default:
        return std::nullopt;
    }
}

void SdlPointer::Handle(const SDL_Event& event) {
    if (std::optional<PointerEvent> e = Translate(event)) {
        waiting.push_back(*e);
    }
}

void SdlPointer::Poll(std::vector<PointerEvent>& events) {
    events.insert(events.end(), waiting.begin(), waiting.end());
    waiting.clear();
}

} // namespace powder
