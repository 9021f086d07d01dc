#include "looks/WaterLook.h"

#include "engine/physics/Collision.h"
#include "engine/scene/Transform.h"
#include "looks/LookParts.h"

namespace powder {

void WaterLook::Awake() {
    ParticleSystem& s = *GetSceneObject().AddComponent<ParticleSystem>();
    s.main.playOnAwake = false;
    s.main.loop = false;
    s.main.startLifetime = 0.7f;
    s.main.startSpeed = 0.35f;
    s.main.startSize = 0.16f;
    s.main.startColor = Color(0.93f, 0.96f, 1.0f, 0.75f);
    s.main.maxParticles = 240;
    s.main.simulationSpace = ParticleSystem::SimulationSpace::World;
    s.emission.enabled = false;
    s.shape.shapeType = ParticleSystem::ShapeType::Sphere;
    s.shape.radius = 0.05f;
    s.colorOverLifetime.enabled = true;
    s.colorOverLifetime.color = LookParts::GradientOf({{Color(1, 1, 1), 0.0f}, {Color(0.85f, 0.88f, 0.92f), 1.0f}},
                                                      {{0.8f, 0.0f}, {0.0f, 1.0f}});
    s.sizeOverLifetime.enabled = true;
    s.sizeOverLifetime.size = AnimationCurve::Linear(0.0f, 0.6f, 1.0f, 2.4f);
    steam = Ref<ParticleSystem>(&s);
}

void WaterLook::OnCollisionEnter(const Collision& contact) {
    ParticleSystem* s = steam.Get();
    if (s == nullptr) {
        return;
    }
    const Vector3 at = contact.ContactCount() > 0     ? contact.GetContact(0).point
                       : contact.transform != nullptr ? contact.transform->Position()
                                                      : GetTransform().Position();
    s->EmitFrom(at, Vector3(0.0f, 0.6f, 0.0f), puff);
}

} // namespace powder
