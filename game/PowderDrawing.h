#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

#include <limits>
#include <optional>

namespace powder {

class PowderController;

/// The game's drawing handler: every press lays a disc of powder at its point and, when it follows the
/// previous press quickly and not too close, first a strip bridging the two, so a steady drag leaves an
/// unbroken trail. Lifting the pointer does not forget the previous press.
class PowderDrawing {
public:
    /// A strip of powder: `length` long, centred on `centre`, turned by `rotate` degrees about the vertical.
    struct Strip {
        Vector3 centre;
        float length = 0;
        float rotate = 0;
    };

    /// Longest time in seconds between two presses that are bridged.
    static constexpr float bridgeTime = 0.1f;
    /// Shortest distance between two presses that are bridged; closer discs already touch.
    static constexpr float bridgeDistance = 0.1f;
    /// Grains asked of each strip.
    static constexpr int stripCount = 10;
    static constexpr float none = -std::numeric_limits<float>::infinity();

    /// World point of the previous press; (-inf, -inf, -inf) when there is none.
    Vector3 lastPosition{none, none, none};
    /// Game time of the previous press.
    float lastSpawn = 0;

    /// Forgets the previous press, so the next one lays only a disc (a new level attempt).
    void Reset() { lastPosition = Vector3(none, none, none); }

    /// The strip that bridges the previous press to one at `p` at game time `now`, if any: both at most
    /// `bridgeTime` apart in time and at least `bridgeDistance` apart in space (full 3D length).
    std::optional<Strip> StripTo(Vector3 p, float now) const;

    /// The part of `strip`, which bridges `from` to `to`, that can lay grains on `ground` (world x, z): the
    /// segment cut to the ground grown by half the strip's `width` on every side, none when it misses it. A
    /// strip that lies on it comes back as it is, bit for bit.
    static std::optional<Strip> OnGround(const Strip& strip, Vector3 from, Vector3 to, const Rect& ground, float width);

    /// The drawing handler for a press at `p` at game time `now`: the bridging strip if any, cut to the field
    /// (so that its cost follows what can be laid, however far the pointer jumped), then the disc, on `field`
    /// (whose spawning gate decides whether grains are laid).
    void Press(PowderController& field, Vector3 p, float now);

private:
    /// The strip's turn for a segment running along `delta`.
    static float Turn(Vector3 delta);
};

} // namespace powder
