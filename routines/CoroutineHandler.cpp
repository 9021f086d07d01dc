/*
 * Names its scene object on waking, hides it from the hierarchy and marks it to be kept across
 * loads.
 */
#include "routines/CoroutineHandler.h"

namespace powder {

void CoroutineHandler::Awake() {
    SceneObject& object = GetSceneObject();
    object.SetName("Coroutine Handler");
    object.hideInHierarchy = true;
    object.keepAcrossLoads = true;
}

} // namespace powder
