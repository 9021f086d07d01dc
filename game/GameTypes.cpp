#include "game/GameTypes.h"

#include "engine/ComponentRegistry.h"
#include "game/AnalyticsController.h"

namespace powder {

void RegisterGameTypes() {
    ComponentRegistry::Register<AnalyticsController>("AnalyticsController");
}

} // namespace powder
