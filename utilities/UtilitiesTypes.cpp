/*
 * Enters the utility components and scriptable event types in the engine's registry, each under a
 * string equal to its class name.
 */
#include "utilities/UtilitiesTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "utilities/ButtonSpriteSwapper.h"
#include "utilities/DebugDrawer.h"
#include "utilities/NoFog.h"
#include "utilities/ScriptableEvent.h"
#include "utilities/ScriptableEventInt.h"
#include "utilities/ScriptableEventIntInt.h"

namespace powder {

void RegisterUtilitiesTypes() {
    // Data files refer to types by these strings, so renaming a class must leave its string
    // unchanged.
    ComponentRegistry::Register<ButtonSpriteSwapper>("ButtonSpriteSwapper");
    ComponentRegistry::Register<DebugDrawer>("DebugDrawer");
    ComponentRegistry::Register<NoFog>("NoFog");
    ComponentRegistry::Register<ScriptableEvent>("ScriptableEvent");
    ComponentRegistry::Register<ScriptableEventInt>("ScriptableEventInt");
    ComponentRegistry::Register<ScriptableEventIntInt>("ScriptableEventIntInt");
}

} // namespace powder
