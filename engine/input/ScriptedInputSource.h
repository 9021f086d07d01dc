#pragma once

#include "engine/input/PointerInput.h"

#include <cstdint>
#include <map>
#include <vector>

namespace powder {

/// A pointer driven by code, for tests and headless runs: events are handed over at the next poll, or at the
/// poll of a given number (the frame loop polls once per frame, so poll n is the n-th frame after the source
/// was set, counting from 0).
class ScriptedInputSource final : public InputSource {
public:
    void Press(Vector2 position) { Push({PointerEvent::Kind::Press, position}); }
    void Release(Vector2 position) { Push({PointerEvent::Kind::Release, position}); }
    void Move(Vector2 position) { Push({PointerEvent::Kind::Move, position}); }
    /// Hands `event` over at the next poll, after any already waiting.
    void Push(PointerEvent event) { At(polls, event); }
    /// Hands `event` over at poll number `poll`, or at the next one when that has passed.
    void At(std::uint64_t poll, PointerEvent event);

    void Poll(std::vector<PointerEvent>& events) override;

    /// Polls so far.
    std::uint64_t Polls() const { return polls; }
    /// Events not handed over yet.
    std::size_t Scheduled() const;

private:
    std::map<std::uint64_t, std::vector<PointerEvent>> script;
    std::uint64_t polls = 0;
};

} // namespace powder
