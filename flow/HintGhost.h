#pragma once

#include "engine/math/Vector3.h"
#include "game/InputRecorder.h"

#include <vector>

namespace powder {

/// A level's own solution played back as a ghost: the trail its winning recording draws, stroke by stroke, at
/// the pace it was drawn, then its taps; then it holds and starts over. It only says where marks belong; nothing
/// of it reaches the game, so it lights nothing and leaves the attempt as it is.
class HintGhost {
public:
    /// One mark to show: a dot of the trail, or a ring where the solution taps.
    struct Mark {
        Vector3 position;
        /// 0 to 1: how strongly it shows now.
        float alpha = 1.0f;
        bool tap = false;
        /// For a tap's ring: 0 as it appears, growing to 1.
        float grow = 0.0f;
    };
    struct Stroke {
        std::vector<Vector3> points;
        /// When it starts and how long it takes in the ghost's own time, in seconds.
        float start = 0;
        float length = 0;
        bool tap = false;
    };

    /// Seconds from one stroke's end to the next one's start, and the hold at the end before it starts over.
    static constexpr float strokeGap = 0.35f;
    static constexpr float hold = 1.6f;
    static constexpr float tapLength = 0.9f;
    /// The trail's dots are at most this far apart on the ground, in world units.
    static constexpr float spacing = 0.14f;
    /// A press that stays put no longer than this is a tap (the pointer's click time).
    static constexpr float tapSeconds = 0.2f;

    /// The strokes of a recording made at `stepSeconds` per input step: each run from a press to its release.
    /// A stroke that hardly moves is a tap, or, held longer, a heap of powder.
    static HintGhost FromRecording(const InputRecorder& recording, float stepSeconds);

    const std::vector<Stroke>& Strokes() const { return strokes; }
    bool Empty() const { return strokes.empty(); }
    /// One round: every stroke, then the hold.
    float Period() const { return period; }
    /// The marks to show `time` seconds after the ghost started (it repeats every `Period`).
    void MarksAt(float time, std::vector<Mark>& marks) const;

private:
    std::vector<Stroke> strokes;
    float period = 0;
};

} // namespace powder
