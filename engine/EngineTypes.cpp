#include "engine/EngineTypes.h"

#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/ComponentRegistry.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"

namespace powder {

void RegisterEngineTypes() {
    // One line per engine component type, by the name data files use.
    ComponentRegistry::Register<MeshFilter>("MeshFilter");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<Animator>("Animator");
    ComponentRegistry::Register<AnimatorController>("AnimatorController");
}

} // namespace powder
