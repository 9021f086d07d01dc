#include "game/GameTypes.h"

#include "engine/ComponentRegistry.h"
#include "game/LevelController.h"

namespace powder {

void RegisterGameTypes() {
    ComponentRegistry::Register<LevelController>("LevelController");
}

} // namespace powder
