#include "game/GameTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/AnalyticsController.h"
#include "game/BgFlashMaker.h"
#include "game/LevelController.h"
#include "game/ObjectsEnablerOnAwake.h"
#include "game/OfflineTimeTracker.h"

namespace powder {

void RegisterGameTypes() {
    ComponentRegistry::Register<AnalyticsController>("AnalyticsController");
    ComponentRegistry::Register<LevelController>("LevelController");
    ComponentRegistry::Register<OfflineTimeTracker>("OfflineTimeTracker");
    ComponentRegistry::Register<ObjectsEnablerOnAwake>("ObjectsEnablerOnAwake");
    ComponentRegistry::Register<BgFlashMaker>("BgFlashMaker");
}

} // namespace powder
