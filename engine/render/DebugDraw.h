#pragma once

#include "engine/core/EngineLocal.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace powder {

/// Debug lines in world space, kept for a while so that a renderer (or a test) can show them. Each engine keeps
/// its own (the active one's, see `EngineLocal`), timed by its own clock; `Clear` empties it.
class DebugDraw {
public:
    struct Line {
        Vector3 start;
        Vector3 end;
        Color color;
        /// Seconds of game time it stays; 0 or less: the frame it was drawn in only.
        float duration = 0.0f;
        /// Whether nearer geometry hides it.
        bool depthTest = true;
        /// Game time and frame at which it was drawn.
        double time = 0.0;
        std::uint64_t frame = 0;
    };

    static void DrawLine(Vector3 start, Vector3 end, Color color = Color::white(), float duration = 0.0f,
                         bool depthTest = true);
    /// The line from `start` to `start + direction`.
    static void DrawRay(Vector3 start, Vector3 direction, Color color = Color::white(), float duration = 0.0f,
                        bool depthTest = true) {
        DrawLine(start, start + direction, color, duration, depthTest);
    }

    /// The lines still showing at the running engine's current game time and frame, in the order drawn. Lines
    /// that have run out are dropped from the store.
    static const std::vector<Line>& Lines();
    static void Clear();

private:
    static void Prune();
    static inline EngineLocal<std::vector<Line>> lines;
};

} // namespace powder
