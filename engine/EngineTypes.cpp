#include "engine/EngineTypes.h"

#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/ComponentRegistry.h"

namespace powder {

void RegisterEngineTypes() {
    // One line per engine component type, by the name data files use.
    ComponentRegistry::Register<Animator>("Animator");
    ComponentRegistry::Register<AnimatorController>("AnimatorController");
}

} // namespace powder
