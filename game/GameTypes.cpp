#include "game/GameTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/AnalyticsController.h"
#include "game/LevelController.h"

namespace powder {

void RegisterGameTypes() {
    ComponentRegistry::Register<AnalyticsController>("AnalyticsController");
    ComponentRegistry::Register<LevelController>("LevelController");
}

} // namespace powder
