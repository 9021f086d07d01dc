#include "game/GameTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/AnalyticsController.h"
#include "game/BgFlashMaker.h"
#include "game/GameController.h"
#include "game/InputRecorder.h"
#include "game/LevelController.h"
#include "game/LevelQueueSettings.h"
#include "game/ObjectsEnablerOnAwake.h"
#include "game/OfflineTimeTracker.h"
#include "game/PlayerController.h"
#include "looks/LooksTypes.h"

namespace powder {

void RegisterGameTypes() {
    // The game's levels and scenes name the looks of their objects.
    RegisterLooksTypes();
    ComponentRegistry::Register<AnalyticsController>("AnalyticsController");
    ComponentRegistry::Register<GameController>("GameController");
    ComponentRegistry::Register<LevelController>("LevelController");
    ComponentRegistry::Register<LevelQueueSettings>("LevelQueueSettings");
    ComponentRegistry::Register<PlayerController>("PlayerController");
    ComponentRegistry::Register<InputRecorder>("InputRecorder");
    ComponentRegistry::Register<OfflineTimeTracker>("OfflineTimeTracker");
    ComponentRegistry::Register<ObjectsEnablerOnAwake>("ObjectsEnablerOnAwake");
    ComponentRegistry::Register<BgFlashMaker>("BgFlashMaker");
}

} // namespace powder
