#include "engine/EngineTypes.h"

#include "engine/ComponentRegistry.h"

namespace powder {

void RegisterEngineTypes() {
    // One line per engine component type, by the name data files use.
}

} // namespace powder
