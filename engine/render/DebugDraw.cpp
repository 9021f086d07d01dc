/*
 * Keeps debug lines in one shared list, each stamped with the host's time and frame. Adding and
 * reading both prune first, so expired lines do not pile up; without a host both stamps are 0.
 */
#include "engine/render/DebugDraw.h"

#include "engine/scene/SceneHost.h"

#include <algorithm>

namespace powder {

namespace {

double Now() {
    return SceneHost::Current() != nullptr ? SceneHost::Current()->Now() : 0.0;
}

std::uint64_t FrameNow() {
    return SceneHost::Current() != nullptr ? SceneHost::Current()->FrameCount() : 0;
}

} // namespace

void DebugDraw::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) {
    Prune();
    lines.push_back(Line{start, end, color, duration, depthTest, Now(), FrameNow()});
}

const std::vector<DebugDraw::Line>& DebugDraw::Lines() {
    Prune();
    return lines;
}

void DebugDraw::Clear() {
    lines.clear();
}

void DebugDraw::Prune() {
    const double now = Now();
    const std::uint64_t frame = FrameNow();
    std::erase_if(lines, [now, frame](const Line& line) {
        if (line.duration <= 0.0f) {
            return line.frame != frame;
        }
        // A line of 0.5 seconds drawn at time 2 goes once the time reaches 2.5.
        return now >= line.time + static_cast<double>(line.duration);
    });
}

} // namespace powder
