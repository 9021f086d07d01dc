#pragma once

#include "engine/input/PointerInput.h"

#include <SDL.h>

#include <optional>
#include <vector>

namespace powder {

/// The window's pointer: the left mouse button, or the first finger down. Touches count once: the mouse events
/// SDL makes up from touches are ignored. Positions are drawable pixels from the lower left.
class SdlPointer final : public InputSource {
public:
    /// Sizes of the window (in the units of mouse events) and of its drawable (in pixels), which differ on
    /// HiDPI screens.
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    /// The pointer event that `event` makes, if any; fingers other than the first are ignored while it is down.
    std::optional<PointerEvent> Translate(const SDL_Event& event);
    /// Translates `event` and keeps what it makes for the next poll.
    void Handle(const SDL_Event& event);
    /// Keeps `event` for the next poll.
    void Push(const PointerEvent& event) { waiting.push_back(event); }

    void Poll(std::vector<PointerEvent>& events) override;

private:
    Vector2 FromWindow(float x, float y) const;
    Vector2 FromTouch(float x, float y) const;

    int windowWidth = 1;
    int windowHeight = 1;
    int drawableWidth = 1;
    int drawableHeight = 1;
    /// The finger that is the pointer while it is down.
    std::optional<SDL_FingerID> finger;
    std::vector<PointerEvent> waiting;
};

} // namespace powder
