/*
 * Forwards a destruction request to the running engine; without an engine nothing happens.
 */
#include "utilities/ObjectExtention.h"

#include "engine/runtime/Engine.h"

namespace powder {

void ObjectExtention::SafeDestroy(Object* obj) {
    if (obj == nullptr || !Engine::Exists()) {
        return;
    }
    Engine::Current().Destroy(*obj);
}

} // namespace powder
