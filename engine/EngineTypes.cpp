/*
 * Fills the ComponentRegistry with the engine's component classes, each under the name that data
 * uses for it. The strings are separate from the class names: a class can be renamed while its
 * string stays, but a changed string no longer matches data written with the old one.
 * Component::TypeName asks the same registry, by typeid.
 */
#include "engine/EngineTypes.h"

#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/BoxCollider.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider2D.h"
#include "engine/ComponentRegistry.h"
#include "engine/Image.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/PhysicsSettings.h"
#include "engine/Rigidbody.h"
#include "engine/SphereCollider.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/Toggle.h"
#include "engine/render/Light.h"

namespace powder {

void RegisterEngineTypes() {
    // One line per engine component type, by the name data files use.
    ComponentRegistry::Register<MeshFilter>("MeshFilter");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<Animator>("Animator");
    // The Animator holds a Ref to this asset instead of owning the state machine, so the asset
    // needs a name of its own in data.
    ComponentRegistry::Register<AnimatorController>("AnimatorController");

    // Camera, user interface and sprites.
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<Light>("Light");
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Toggle>("Toggle");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<TextMesh>("TextMesh");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<Sprite>("Sprite");

    // Physics: the body and collider types, and PhysicsSettings, the type that Physics::Apply
    // hands to the world.
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<Collider2D>("Collider2D");
    ComponentRegistry::Register<PhysicsSettings>("PhysicsSettings");
}

} // namespace powder
