/*
 * Pairs each effects class with the text name the component registry knows it by. The names are
 * literals written out by hand, so renaming a class does not rename its entry, and data that uses
 * the old name still matches as long as the literal stays.
 */
#include "effects/EffectsTypes.h"

#include "effects/AlphaAnimatedCaption.h"
#include "effects/AlphaAnimatedCaptionUi.h"
#include "effects/AlphaAnimatedImage.h"
#include "effects/AlphaAnimatedMesh.h"
#include "effects/AlphaAnimatedParticles.h"
#include "effects/AlphaAnimatedSprite.h"
#include "effects/ColorAnimationHandler.h"
#include "effects/MaterialColorChanger.h"
#include "effects/ParticleEffectsController.h"
#include "effects/ParticlesContainer.h"
#include "effects/ParticlesParameterController.h"
#include "engine/scene/ComponentRegistry.h"

namespace powder {

void RegisterEffectsTypes() {
    ComponentRegistry::Register<ParticleEffectsController>("ParticleEffectsController");
    // A settings asset rather than a behaviour, registered in the same way as the components; the
    // controller above refers to it through its `data` field.
    ComponentRegistry::Register<ParticleEffectsControllerData>("ParticleEffectsControllerData");

    // Colour and alpha animation: the adapters, the host and the material sweep.
    ComponentRegistry::Register<AlphaAnimatedImage>("AlphaAnimatedImage");
    ComponentRegistry::Register<AlphaAnimatedMesh>("AlphaAnimatedMesh");
    ComponentRegistry::Register<AlphaAnimatedParticles>("AlphaAnimatedParticles");
    ComponentRegistry::Register<AlphaAnimatedSprite>("AlphaAnimatedSprite");
    ComponentRegistry::Register<AlphaAnimatedCaption>("AlphaAnimatedCaption");
    ComponentRegistry::Register<AlphaAnimatedCaptionUi>("AlphaAnimatedCaptionUi");
    ComponentRegistry::Register<ColorAnimationHandler>("ColorAnimationHandler");
    // This one drives its renderer's material directly and does not go through a Renderable
    // adapter.
    ComponentRegistry::Register<MaterialColorChanger>("MaterialColorChanger");

    // Particle groups and parameters.
    ComponentRegistry::Register<ParticlesContainer>("ParticlesContainer");
    ComponentRegistry::Register<ParticlesParameterController>("ParticlesParameterController");
}

} // namespace powder
