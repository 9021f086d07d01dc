#pragma once

#include "engine/scene/DebugShapes.h"

#include <cstddef>
#include <vector>

namespace powder::testing {

/// A draw target that keeps the lines it is given, for tests of what is drawn.
struct KeptShapes final : DebugShapes {
    struct Kept {
        Vector3 start;
        Vector3 end;
        Color color;
    };
    std::vector<Kept> lines;

    void Line(Vector3 start, Vector3 end, Color color) override { lines.push_back({start, end, color}); }

    /// The lines of one colour.
    std::vector<Kept> Of(Color color) const {
        std::vector<Kept> found;
        for (const Kept& line : lines) {
            if (line.color == color) {
                found.push_back(line);
            }
        }
        return found;
    }
};

} // namespace powder::testing
