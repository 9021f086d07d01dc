#include "editor/StrokePath.h"

#include <algorithm>
#include <cmath>

namespace powder {

namespace {

using Action = InputRecorder::ActionType;

/// To the hundredth: a path file's points read as a designer writes them.
double Hundredths(double value) {
    return std::round(value * 100) / 100;
}

JsonText Point(const Vector3& p) {
    return JsonText::Numbers({Hundredths(p.x), Hundredths(p.z)});
}

double Planar(const Vector3& a, const Vector3& b) {
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.z) - b.z);
}

/// Distance from `p` to the segment from `a` to `b`, on the ground.
double ToSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dz = static_cast<double>(b.z) - a.z;
    const double length2 = dx * dx + dz * dz;
    if (length2 == 0) {
        return Planar(p, a);
    }
    const double t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / length2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.z - (a.z + t * dz));
}

/// Keeps the points a line needs to stay within `tolerance` of all of them (Douglas and Peucker's way).
void Thin(const std::vector<Vector3>& points, std::size_t first, std::size_t last, std::vector<bool>& keep) {
    double farthest = 0;
    std::size_t at = first;
    for (std::size_t i = first + 1; i < last; ++i) {
        const double d = ToSegment(points[i], points[first], points[last]);
        if (d > farthest) {
            farthest = d;
            at = i;
        }
    }
    if (farthest > StrokePath::tolerance) {
        keep[at] = true;
        Thin(points, first, at, keep);
        Thin(points, at, last, keep);
    }
}

JsonText Step(const char* key, JsonText value) {
    JsonText step = JsonText::Object();
    step.Set(key, std::move(value));
    return step;
}

} // namespace

JsonText StrokePath::Steps(const std::vector<InputRecorder::Line>& steps, double stepLength) {
    JsonText path = JsonText::Array();
    std::size_t waiting = 0;
    auto wait = [&] {
        if (waiting > 0) {
            path.Append(Step("wait", JsonText::Number(static_cast<double>(waiting) * stepLength)));
            waiting = 0;
        }
    };
    std::size_t i = 0;
    while (i < steps.size()) {
        const Action action = steps[i].action;
        if (action == Action::Nothing || action == Action::MouseUp) {
            ++waiting;
            ++i;
            continue;
        }
        wait();
        // A press: where it went down and every step it stayed down, then the step it went up.
        std::vector<Vector3> points{steps[i].position};
        ++i;
        while (i < steps.size() && steps[i].action == Action::MouseHold) {
            points.push_back(steps[i].position);
            ++i;
        }
        if (i < steps.size() && steps[i].action == Action::MouseUp) {
            ++i;
        }
        const std::size_t held = points.size() - 1;
        const bool still = std::all_of(points.begin(), points.end(),
                                       [&](const Vector3& p) { return Planar(p, points.front()) <= tolerance; });
        if (held == 0) {
            path.Append(Step("tap", Point(points.front())));
        } else if (still) {
            JsonText hold = Step("hold", Point(points.front()));
            hold.Set("time", JsonText::Number(static_cast<double>(held) * stepLength));
            path.Append(std::move(hold));
        } else {
            std::vector<bool> keep(points.size(), false);
            keep.front() = true;
            keep.back() = true;
            Thin(points, 0, points.size() - 1, keep);
            double length = 0;
            JsonText line = JsonText::Array();
            const Vector3* previous = nullptr;
            for (std::size_t k = 0; k < points.size(); ++k) {
                if (!keep[k]) {
                    continue;
                }
                if (previous != nullptr) {
                    length += Planar(*previous, points[k]);
                }
                previous = &points[k];
                line.Append(Point(points[k]));
            }
            // Each step of the stroke moved on one move: at this speed the line takes as many.
            const double speed =
                std::clamp(Hundredths(length / (static_cast<double>(held) * stepLength)), 0.01, 1000.0);
            JsonText draw = Step("draw", std::move(line));
            draw.Set("speed", JsonText::Number(speed));
            path.Append(std::move(draw));
        }
    }
    return path;
}

std::string StrokePath::FileText(const std::string& level, const std::vector<InputRecorder::Line>& steps,
                                 double stepLength) {
    const JsonText path = Steps(steps, stepLength);
    std::string text = "{\"level\": " + JsonText::String(level).Print() + ",\n \"steps\": [";
    for (std::size_t i = 0; i < path.Size(); ++i) {
        text += (i == 0 ? "\n   " : ",\n   ") + path.At(i).PrintAt(3);
    }
    return text + "\n ]}\n";
}

} // namespace powder
