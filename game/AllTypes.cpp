#include "game/AllTypes.h"

#include "effects/EffectsTypes.h"
#include "engine/runtime/EngineTypes.h"
#include "game/GameTypes.h"
#include "looks/LooksTypes.h"
#include "mechanisms/MechanismsTypes.h"
#include "powder/PowderTypes.h"
#include "routines/RoutinesTypes.h"
#include "utilities/UtilitiesTypes.h"

namespace powder {

void RegisterAllTypes() {
    RegisterEngineTypes();
    RegisterUtilitiesTypes();
    RegisterRoutinesTypes();
    RegisterEffectsTypes();
    RegisterPowderTypes();
    RegisterMechanismsTypes();
    RegisterLooksTypes();
    RegisterGameTypes();
}

} // namespace powder
