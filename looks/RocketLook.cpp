#include "looks/RocketLook.h"

#include "engine/math/Mathf.h"
#include "looks/ArtMeshes.h"
#include "looks/ArtPalette.h"
#include "looks/LookParts.h"
#include "mechanisms/DitonateTrigger.h"

#include <cmath>

namespace powder {

void RocketLook::Awake() {
    SceneObject& object = GetSceneObject();
    if (Transform* child = GetTransform().Find("Body")) {
        body = Ref<Transform>(child);
        restY = child->LocalPosition().y;
    }
    ModelRenderer& model = LookParts::ModelOf(object);
    rocket = LookParts::Add(model, ArtMeshes::Rocket(), Color::white(), Vector3::zero());
    flame = LookParts::AddUnlit(model, ArtMeshes::Flame(), Color(1.0f, 0.72f, 0.2f, 0.85f), Vector3::zero());
    model[flame].visible = false;
    float range = 0.3f;
    if (const DitonateTrigger* trigger = object.GetComponent<DitonateTrigger>()) {
        range = trigger->triggerRange;
    }
    reach = LookParts::AddUnlit(model, ArtMeshes::ThinRing(), Color(1.0f, 0.55f, 0.2f, 0.55f),
                                Vector3(0.0f, 0.003f, 0.0f), Vector3::one() * (range + 0.12f));
    flash =
        LookParts::AddUnlit(model, ArtMeshes::FlatDisc(), Color(1.0f, 0.9f, 0.6f, 0.0f), Vector3(0.0f, 0.01f, -0.4f));
    model[flash].visible = false;
    smoke = Ref<ParticleSystem>(&MakeSmoke());
    fire = Ref<ParticleSystem>(&MakeFlame());
}

ParticleSystem& RocketLook::MakeSmoke() {
    ParticleSystem& s = *GetSceneObject().AddComponent<ParticleSystem>();
    s.main.playOnAwake = false;
    s.main.loop = true;
    s.main.startLifetime = 1.3f;
    s.main.startSpeed = 0.25f;
    s.main.startSize = 0.32f;
    s.main.startColor = Color(0.86f, 0.84f, 0.82f, 0.7f);
    s.main.maxParticles = 240;
    s.main.simulationSpace = ParticleSystem::SimulationSpace::World;
    s.emission.enabled = false;
    s.shape.shapeType = ParticleSystem::ShapeType::Sphere;
    s.shape.radius = 0.06f;
    s.colorOverLifetime.enabled = true;
    s.colorOverLifetime.color = LookParts::GradientOf({{Color(1, 1, 1), 0.0f}, {Color(0.7f, 0.7f, 0.72f), 1.0f}},
                                                      {{0.0f, 0.0f}, {1.0f, 0.08f}, {0.0f, 1.0f}});
    s.sizeOverLifetime.enabled = true;
    s.sizeOverLifetime.size = AnimationCurve::Linear(0.0f, 0.6f, 1.0f, 3.2f);
    s.noise.enabled = true;
    s.noise.strength = 0.25f;
    s.noise.frequency = 1.0f;
    return s;
}

ParticleSystem& RocketLook::MakeFlame() {
    ParticleSystem& s = *GetSceneObject().AddComponent<ParticleSystem>();
    s.main.playOnAwake = false;
    s.main.loop = true;
    s.main.startLifetime = 0.3f;
    s.main.startSpeed = 0.6f;
    s.main.startSize = 0.18f;
    s.main.startColor = Color(1.0f, 0.75f, 0.3f, 1.0f);
    s.main.maxParticles = 120;
    s.main.simulationSpace = ParticleSystem::SimulationSpace::World;
    s.emission.enabled = false;
    s.shape.shapeType = ParticleSystem::ShapeType::Sphere;
    s.shape.radius = 0.04f;
    s.colorOverLifetime.enabled = true;
    s.colorOverLifetime.color = LookParts::GradientOf(
        {{Color(1.0f, 0.95f, 0.7f), 0.0f}, {Color(1.0f, 0.35f, 0.05f), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    s.sizeOverLifetime.enabled = true;
    s.sizeOverLifetime.size = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.3f);
    s.renderer.material().shader = "Additive";
    return s;
}

float RocketLook::Rise() const {
    const Transform* b = body.Get();
    return b != nullptr ? Mathf::Max(b->LocalPosition().y - restY, 0.0f) : 0.0f;
}

void RocketLook::LateUpdate() {
    ModelRenderer* model = GetSceneObject().GetComponent<ModelRenderer>();
    if (model == nullptr) {
        return;
    }
    const float rise = Rise();
    const double now = LookParts::Now(GetSceneObject());
    if (!flying && rise > 0.0f) {
        flying = true;
        flewAt = now;
        if (ParticleSystem* s = smoke.Get()) {
            // The puff of the ignition, all round the pad.
            s->EmitFrom(GetTransform().Position() + Vector3(0.0f, 0.1f, -0.3f), Vector3::zero(), 24);
        }
    }
    ModelRenderer::Part& r = (*model)[rocket];
    ModelRenderer::Part& f = (*model)[flame];
    ModelRenderer::Part& ring = (*model)[reach];
    ModelRenderer::Part& burst = (*model)[flash];
    if (!flying) {
        // The reach breathes a little: the place to bring powder to.
        const float breath = 0.5f + 0.5f * static_cast<float>(std::sin(now * 3.0));
        ring.material->color.a = 0.35f + 0.3f * breath;
        return;
    }
    const float since = static_cast<float>(now - flewAt);
    ring.visible = false;
    const float grow = 1.0f + rise * growthPerRise;
    // Lift-off kicks it up off its pad at once, so that it moves from its first frame of flight.
    const Vector3 at(0.0f, rise + liftOffKick, rise * travelPerRise + liftOffKick * 1.5f);
    r.position = at;
    r.scale = Vector3::one() * grow;
    // The flame flickers behind the nozzle, longest as it lifts off.
    const float flicker = 0.85f + 0.15f * std::sin(since * 47.0f) + 0.1f * std::sin(since * 29.0f);
    f.visible = true;
    f.position = at + Vector3(0.0f, 0.16f * grow, -0.46f * grow);
    f.scale = Vector3(0.16f * grow, 0.16f * grow, (0.45f + 0.25f * Mathf::Clamp01(1.0f - since)) * grow * flicker);
    const float t = Mathf::Clamp01(since / 0.3f);
    burst.visible = t < 1.0f;
    burst.scale = Vector3::one() * (0.3f + 1.1f * t);
    burst.material->color = Color(1.0f, 0.9f, 0.55f, 0.9f * (1.0f - t));
    const Vector3 tail = GetTransform().Position() + at + Vector3(0.0f, 0.16f * grow, -0.55f * grow);
    if (ParticleSystem* s = smoke.Get()) {
        s->EmitFrom(tail, Vector3(0.0f, 0.0f, -0.4f), 2);
    }
    if (ParticleSystem* s = fire.Get()) {
        s->EmitFrom(tail, Vector3(0.0f, 0.0f, -1.2f), 3);
    }
}

} // namespace powder
