#include "looks/JumperLook.h"

#include "engine/math/Mathf.h"
#include "looks/ArtMeshes.h"
#include "looks/LookParts.h"
#include "mechanisms/RocketJumper.h"

namespace powder {

void JumperLook::Awake() {
    ModelRenderer& model = LookParts::ModelOf(GetSceneObject());
    model.followScale = false;
    rocket = LookParts::Add(model, ArtMeshes::Jumper(), Color::white(), Vector3::zero(), Vector3::one() * 1.3f);
    ParticleSystem& s = *GetSceneObject().AddComponent<ParticleSystem>();
    s.main.playOnAwake = false;
    s.main.loop = false;
    s.main.startLifetime = 0.45f;
    s.main.startSpeed = 0.2f;
    s.main.startSize = 0.14f;
    s.main.startColor = Color(1.0f, 0.8f, 0.4f, 0.9f);
    s.main.maxParticles = 160;
    s.main.simulationSpace = ParticleSystem::SimulationSpace::World;
    s.emission.enabled = false;
    s.shape.shapeType = ParticleSystem::ShapeType::Sphere;
    s.shape.radius = 0.03f;
    s.colorOverLifetime.enabled = true;
    s.colorOverLifetime.color = LookParts::GradientOf(
        {{Color(1.0f, 0.9f, 0.5f), 0.0f}, {Color(1.0f, 0.4f, 0.1f), 0.3f}, {Color(0.6f, 0.6f, 0.6f), 1.0f}},
        {{0.9f, 0.0f}, {0.0f, 1.0f}});
    s.sizeOverLifetime.enabled = true;
    s.sizeOverLifetime.size = AnimationCurve::Linear(0.0f, 0.8f, 1.0f, 2.0f);
    trail = Ref<ParticleSystem>(&s);
}

void JumperLook::LateUpdate() {
    ModelRenderer* model = GetSceneObject().GetComponent<ModelRenderer>();
    const RocketJumper* jumper = GetSceneObject().GetComponentInParent<RocketJumper>();
    if (model == nullptr || jumper == nullptr) {
        return;
    }
    const Transform* from = jumper->startPoint.Get();
    const Transform* to = jumper->endPoint.Get();
    const Vector3 here = GetTransform().Position();
    Vector3 aim = Vector3::forward();
    lift = 0.0f;
    const bool moving = seen && (here - last).sqrMagnitude() > 1e-8f;
    if (from != nullptr && to != nullptr) {
        const Vector3 jump = to->Position() - from->Position();
        const float length = jump.magnitude();
        aim = length > 1e-4f ? jump / length : aim;
        // How far along the jump it is, and the arc's height there.
        const float along = length > 1e-4f ? Mathf::Clamp01(Vector3::Dot(here - from->Position(), aim) / length) : 0.0f;
        const float height = arcPerLength * length;
        lift = 4.0f * height * along * (1.0f - along);
        // Along the arc's slope while it flies.
        const float slope = 4.0f * height * (1.0f - 2.0f * along) / Mathf::Max(length, 1e-4f);
        if (moving) {
            aim = (aim + Vector3::up() * slope).normalized();
        }
    }
    last = here;
    seen = true;
    // Its own object may be turned by its jumper (a turret's barrel): the parts are placed in its frame.
    const Quaternion inverse = GetTransform().Rotation().Inverse();
    ModelRenderer::Part& r = (*model)[rocket];
    // The mesh lies with its axis a little above its origin: it stands where its object is.
    r.position = inverse * Vector3(0.0f, lift - 0.12f, 0.0f);
    r.rotation = inverse * Quaternion::LookRotation(aim);
    if (ParticleSystem* t = trail.Get(); t != nullptr && moving) {
        const Vector3 nozzle = here + Vector3(0.0f, lift, 0.0f) - aim * 0.4f;
        t->EmitFrom(nozzle, aim * -0.5f, 2);
    }
}

} // namespace powder
