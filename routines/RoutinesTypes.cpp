/*
 * Enters the coroutine host class in the component registry under its name.
 */
#include "routines/RoutinesTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "routines/CoroutineHandler.h"

namespace powder {

void RegisterRoutinesTypes() {
    ComponentRegistry::Register<CoroutineHandler>("CoroutineHandler");
}

} // namespace powder
