#include "looks/LooksTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "looks/ArtTextures.h"
#include "looks/DetonatorLook.h"
#include "looks/FieldLook.h"
#include "looks/JumperLook.h"
#include "looks/KeyLook.h"
#include "looks/Look.h"
#include "looks/PlateLook.h"
#include "looks/RocketLook.h"
#include "looks/WaterLook.h"

namespace powder {

void RegisterLooksTypes() {
    ArtTextures::Register();
    ComponentRegistry::Register<Look>("Look");
    ComponentRegistry::Register<FieldLook>("FieldLook");
    ComponentRegistry::Register<DetonatorLook>("DetonatorLook");
    ComponentRegistry::Register<RocketLook>("RocketLook");
    ComponentRegistry::Register<PlateLook>("PlateLook");
    ComponentRegistry::Register<KeyLook>("KeyLook");
    ComponentRegistry::Register<JumperLook>("JumperLook");
    ComponentRegistry::Register<WaterLook>("WaterLook");
}

} // namespace powder
