#pragma once

// The primary pointer (the left mouse button, or the first finger) as the frame sees it. Needs only the math
// types: the window or a script delivers events, and the frame loop asks for one sample per frame.

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace powder {

/// One event of the primary pointer. Positions are screen pixels with the origin at the lower left, y up, as
/// the camera's screen coordinates.
struct PointerEvent {
    enum class Kind { Move, Press, Release };

    Kind kind = Kind::Move;
    Vector2 position;

    bool operator==(const PointerEvent&) const = default;
};

/// Where the pointer's events come from: the window (in app/), or a script in tests and headless runs.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Appends the events that arrived since the last call, oldest first.
    virtual void Poll(std::vector<PointerEvent>& events) = 0;
};

/// The primary pointer in one frame. Always one of the four states a recorded input step can hold: went down
/// (and held), held, went up (not held), or idle.
struct PointerState {
    Vector2 position;
    bool wentDown = false;
    bool held = false;
    bool wentUp = false;

    bool operator==(const PointerState&) const = default;
};

/// Holds the pointer's state for the frame, sampled once per frame at the frame loop's input point.
///
/// Events are taken in arrival order and a frame takes at most one press or release. A press and a release
/// that arrive within one frame are reported over two frames (went down, then went up), and the pointer reads
/// as held in the frame in which it went down, so every frame's state is one a recording can hold and a replay
/// sees exactly what live play saw. The frame of a press reads the point where it went down, and the moves after
/// it wait for the next frame: at a low frame rate a fast stroke would otherwise begin where the pointer had got
/// to by the frame's end, and lose its first part. Other moves, up to the next press or release that must wait,
/// are taken at once, so the position stays current. A press while held, or a release while not held, only
/// moves the pointer.
class PointerInput {
public:
    PointerInput() = default;
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

    /// Takes `source` as the pointer's source from the next sample on, and returns it. Events still waiting
    /// from the previous source are dropped; the pointer keeps its state until the new source says otherwise.
    template <class T>
    T& SetSource(std::unique_ptr<T> newSource) {
        T& kept = *newSource;
        source = std::move(newSource);
        pending.clear();
        return kept;
    }
    /// No source: the pointer stays where it is, with no further presses or releases.
    void ClearSource();
    InputSource* Source() const { return source.get(); }

    /// Reads the source's new events and sets this frame's state.
    void Sample();

    const PointerState& State() const { return state; }
    /// The screen position as a point with z = 0, the form the camera's screen conversions take.
    Vector3 MousePosition() const { return {state.position.x, state.position.y, 0.0f}; }
    bool GetMouseButtonDown() const { return state.wentDown; }
    bool GetMouseButton() const { return state.held; }
    bool GetMouseButtonUp() const { return state.wentUp; }

    /// Events received but left for later frames.
    std::size_t Waiting() const { return pending.size(); }

private:
    std::unique_ptr<InputSource> source;
    std::deque<PointerEvent> pending;
    std::vector<PointerEvent> polled;
    PointerState state;
};

} // namespace powder
