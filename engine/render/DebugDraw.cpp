#include "engine/render/DebugDraw.h"

#include "engine/scene/SceneHost.h"

#include <algorithm>

namespace powder {

namespace {

double Now() {
    const SceneHost* host = SceneHost::Active();
    return host != nullptr ? host->Now() : 0.0;
}

std::uint64_t FrameNow() {
    const SceneHost* host = SceneHost::Active();
    return host != nullptr ? host->FrameCount() : 0;
}

} // namespace

void DebugDraw::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) {
    Prune();
    lines->push_back(Line{start, end, color, duration, depthTest, Now(), FrameNow()});
}

const std::vector<DebugDraw::Line>& DebugDraw::Lines() {
    Prune();
    return lines.Get();
}

void DebugDraw::Clear() {
    lines->clear();
}

void DebugDraw::Prune() {
    const double now = Now();
    const std::uint64_t frame = FrameNow();
    std::erase_if(lines.Get(), [now, frame](const Line& line) {
        if (line.duration <= 0.0f) {
            return line.frame != frame;
        }
        return now >= line.time + static_cast<double>(line.duration);
    });
}

} // namespace powder
