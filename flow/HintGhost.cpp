#include "flow/HintGhost.h"

#include <algorithm>
#include <cmath>

namespace powder {

namespace {

/// Points along the polyline no more than `step` apart, its own points kept.
std::vector<Vector3> Resampled(const std::vector<Vector3>& points, float step) {
    std::vector<Vector3> out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            const Vector3 from = points[i - 1];
            const Vector3 to = points[i];
            const float d = Vector3::Distance(from, to);
            const int pieces = static_cast<int>(std::ceil(d / step));
            for (int k = 1; k < pieces; ++k) {
                out.push_back(Vector3::Lerp(from, to, static_cast<float>(k) / static_cast<float>(pieces)));
            }
        }
        out.push_back(points[i]);
    }
    return out;
}

} // namespace

HintGhost HintGhost::FromRecording(const InputRecorder& recording, float stepSeconds) {
    HintGhost ghost;
    using Action = InputRecorder::ActionType;
    std::vector<Stroke> drawn;
    std::vector<Stroke> taps;
    Stroke current;
    int steps = 0;
    bool down = false;
    const auto finish = [&] {
        if (current.points.empty()) {
            return;
        }
        float extent = 0;
        for (const Vector3& p : current.points) {
            extent = std::max(extent, Vector3::Distance(p, current.points.front()));
        }
        const float seconds = stepSeconds * static_cast<float>(steps);
        // Still and short is a tap; still and held lays a heap where it is.
        const bool still = extent < 0.2f;
        current.tap = still && seconds <= tapSeconds;
        if (current.tap) {
            current.points.resize(1);
            current.length = tapLength;
            taps.push_back(current);
        } else {
            current.length = std::max(seconds, 0.2f);
            if (still) {
                current.points.resize(1);
            } else {
                current.points = Resampled(current.points, spacing);
            }
            drawn.push_back(current);
        }
        current = Stroke{};
        steps = 0;
    };
    for (int i = 0; i < recording.LinesRecorded(); ++i) {
        const Action action = recording.Action(i);
        if (action == Action::MouseDown || (action == Action::MouseHold && !down)) {
            finish();
            down = true;
        }
        if (down && action != Action::Nothing) {
            current.points.push_back(recording.Position(i));
            ++steps;
        }
        if (action == Action::MouseUp || (action == Action::Nothing && down)) {
            down = false;
            finish();
        }
    }
    finish();
    // The trail first, then where to tap, whatever order the solution took them in.
    float at = 0;
    for (std::vector<Stroke>* list : {&drawn, &taps}) {
        for (Stroke& stroke : *list) {
            stroke.start = at;
            at += stroke.length + strokeGap;
            ghost.strokes.push_back(std::move(stroke));
        }
    }
    ghost.period = ghost.strokes.empty() ? 0.0f : at + hold;
    return ghost;
}

void HintGhost::MarksAt(float time, std::vector<Mark>& marks) const {
    marks.clear();
    if (strokes.empty() || period <= 0.0f) {
        return;
    }
    const float t = std::fmod(std::max(time, 0.0f), period);
    // The last moments of a round fade everything out, so the next round starts on a clean board.
    const float fade = std::clamp((period - t) / 0.4f, 0.0f, 1.0f);
    for (const Stroke& stroke : strokes) {
        if (t < stroke.start) {
            break;
        }
        const float progress = std::clamp((t - stroke.start) / stroke.length, 0.0f, 1.0f);
        if (stroke.tap) {
            Mark mark;
            mark.position = stroke.points.front();
            mark.tap = true;
            // A ring that grows twice while its slot lasts, and stays once it has.
            mark.grow = progress < 1.0f ? std::fmod(progress * 2.0f, 1.0f) : 1.0f;
            mark.alpha = fade * (progress < 1.0f ? 1.0f - 0.6f * mark.grow : 0.7f);
            marks.push_back(mark);
            continue;
        }
        const auto shown = static_cast<std::size_t>(std::ceil(progress * static_cast<float>(stroke.points.size())));
        for (std::size_t i = 0; i < shown && i < stroke.points.size(); ++i) {
            marks.push_back(Mark{stroke.points[i], fade, false, 0.0f});
        }
    }
}

} // namespace powder
