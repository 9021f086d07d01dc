#pragma once

#include <optional>

namespace powder {

/// The pass logic moving and rotating objects share: an elapsed time run forwards or backwards over passes of
/// one length, read as progress through the current pass.
class MovementPass {
public:
    /// How passes follow one another; the movers' own enumerations keep these values.
    enum class Mode { Once = 0, Loop = 1, PingPong = 2 };

    /// Advances `elapsed` by `delta` seconds (back when `inverse`) and returns the progress 0..1 in the pass:
    /// `Once` holds the elapsed time within one pass, `Loop` starts each pass over, `PingPong` runs back and
    /// forth. Nothing when the pass has no length, which has no progress to give.
    static std::optional<float> Advance(float& elapsed, float delta, bool inverse, Mode mode, float length);
};

} // namespace powder
