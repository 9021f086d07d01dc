#pragma once

#include "editor/JsonText.h"
#include "game/InputRecorder.h"

#include <string>
#include <vector>

namespace powder {

/// A play-test's input as a path file (docs/levels.md), so that a solution found by playing is kept in the form a
/// designer reads and `powder record-path` turns back into a recording: the steps the pointer was up become
/// waits, a press let go on the next step a tap, a press that stayed put a hold, and a press that moved a drawn
/// line, its points thinned to the corners that matter and its speed the stroke's own.
class StrokePath {
public:
    /// How far (units) a thinned line may stray from the points drawn.
    static constexpr double tolerance = 0.02;

    /// The path steps of recorded input steps, `stepLength` seconds apart.
    static JsonText Steps(const std::vector<InputRecorder::Line>& steps, double stepLength);
    /// A whole path file for `level` (its file under the assets folder), laid out as the bundled ones are.
    static std::string FileText(const std::string& level, const std::vector<InputRecorder::Line>& steps,
                                double stepLength);
};

} // namespace powder
