#pragma once

#include "engine/core/EngineLocal.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "utilities/DebugDrawer.h"
#include "utilities/TextFormat.h"

#include <string>
#include <vector>

namespace powder {

/// Logging filtered by kind, and debug drawing. Nothing is logged until LogingType lets it through.
class DebugUtils {
public:
    enum class LogType { None = 0, Warnings = 2, Log = 4, Error = 8, All = 14 };

    /// Which messages pass; none at the start. Each engine's own, as is the width below.
    static inline EngineLocal<LogType> LogingType{LogType::None};
    /// The width to which dated lines are padded.
    static inline EngineLocal<int> MaxLogMsgLen{100};

    /// The message's text form as information, when LogingType has Log.
    template <class M>
    static void Log(const M& message) {
        if (Has(LogType::Log)) {
            powder::Log::Info(internal::ToText(message));
        }
    }
    /// With `withDate`, the line is the message, dashes up to MaxLogMsgLen characters and the local time as
    /// "HH:mm:ss:" and the millisecond.
    template <class M>
    static void Log(const M& message, bool withDate) {
        if (!withDate) {
            Log(message);
        } else if (Has(LogType::Log)) {
            powder::Log::Info(DatedLine(internal::ToText(message)));
        }
    }
    /// As a warning, when LogingType has Warnings.
    template <class M>
    static void LogWarning(const M& message) {
        if (Has(LogType::Warnings)) {
            powder::Log::Warning(internal::ToText(message));
        }
    }
    /// As an error, when LogingType has Error.
    template <class M>
    static void LogError(const M& message) {
        if (Has(LogType::Error)) {
            powder::Log::Error(internal::ToText(message));
        }
    }

    /// The closed polygon through the points as debug lines without depth test, one per pair of the ring walk:
    /// the closing edge from the last point to the first comes first.
    static void DrawShape(const std::vector<Vector3>& shapePoints, Color color, float duration);
    /// Records a sphere on the DebugDrawer.
    static void DrawSphere(Vector3 center, float radius);
    /// The drawer of the running scene, made on a new SceneObject named "Debug Drawer" when none is cached.
    static ::powder::DebugDrawer& DebugDrawer();

    /// The message padded with dashes and followed by the time, as `Log(message, true)` writes it.
    static std::string DatedLine(const std::string& text);

private:
    static bool Has(LogType flag);

    static inline EngineLocal<Ref<::powder::DebugDrawer>> debugDrawer;
};

constexpr DebugUtils::LogType operator|(DebugUtils::LogType a, DebugUtils::LogType b) {
    return static_cast<DebugUtils::LogType>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr DebugUtils::LogType operator&(DebugUtils::LogType a, DebugUtils::LogType b) {
    return static_cast<DebugUtils::LogType>(static_cast<int>(a) & static_cast<int>(b));
}

} // namespace powder
