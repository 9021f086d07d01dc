#include "utilities/DebugUtils.h"

#include "engine/core/Clock.h"
#include "engine/render/DebugDraw.h"
#include "engine/runtime/Engine.h"
#include "utilities/LinqExtentions.h"

#include <chrono>

namespace powder {

bool DebugUtils::Has(LogType flag) {
    return (LogingType.Get() & flag) == flag;
}

std::string DebugUtils::DatedLine(const std::string& text) {
    // The clock is read once for the time of day and once more for the millisecond.
    std::string time = Clock::ToLongTimeString(Clock::LocalNow()) + ":";
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::LocalNow().time_since_epoch());
    time += std::to_string((sinceEpoch.count() % 1000 + 1000) % 1000);
    const long long dashes = static_cast<long long>(MaxLogMsgLen.Get()) -
                             static_cast<long long>(internal::CharacterCount(text)) -
                             static_cast<long long>(internal::CharacterCount(time));
    return text + (dashes >= 1 ? std::string(static_cast<std::size_t>(dashes), '-') : std::string()) + time;
}

void DebugUtils::DrawShape(const std::vector<Vector3>& shapePoints, Color color, float duration) {
    // Taking two points selects the ring overload of ForEach.
    LinqExtentions::ForEach(shapePoints, [color, duration](const Vector3& previous, const Vector3& current) {
        DebugDraw::DrawLine(previous, current, color, duration, false);
    });
}

void DebugUtils::DrawSphere(Vector3 center, float radius) {
    DebugDrawer().DrawSphere(center, radius);
}

::powder::DebugDrawer& DebugUtils::DebugDrawer() {
    Ref<::powder::DebugDrawer>& drawer = debugDrawer.Get();
    if (!drawer) {
        SceneObject& object = Engine::Active().GetScene().CreateObject("Debug Drawer");
        drawer = object.AddComponent<::powder::DebugDrawer>();
    }
    return *drawer;
}

} // namespace powder
