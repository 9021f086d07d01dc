#include "engine/render/ParticleSystem.h"

#include "engine/math/Mathf.h"
#include "engine/render/Drawables.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"

#include <algorithm>
#include <cmath>

namespace powder {

namespace {

constexpr Vector3 gravity{0.0f, -9.81f, 0.0f};
constexpr float shortestDuration = 0.05f;
/// A frame longer than this many cycles drops the rest of its emission rather than stall the frame.
constexpr int maxCyclesPerStep = 1000;

// Scrambles the bits by shifts and odd multiplications, each of which can be undone, so different
// inputs give different results. Both the random generator and the noise lattice rely on it.
std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

/// A value in [-1, 1] fixed by the particle's seed, the axis and the lattice point.
float Lattice(std::uint32_t seed, int axis, int point) {
    // Seed, axis and point each alter the key. The axis counts from 1 because a factor of 0 would
    // leave axis 0 without a term.
    const std::uint64_t key = (static_cast<std::uint64_t>(seed) << 32) ^
                              (static_cast<std::uint64_t>(static_cast<std::uint32_t>(point)) * 0x9E3779B97F4A7C15ull) ^
                              (static_cast<std::uint64_t>(axis + 1) * 0xD1B54A32D192ED03ull);
    return static_cast<float>(Mix(key) >> 40) / 16777216.0f * 2.0f - 1.0f;
}

/// Smooth value noise: lattice values eased into one another, so the drift changes direction without jumps.
float SmoothNoise(std::uint32_t seed, int axis, float x) {
    const float floor = std::floor(x);
    const float f = x - floor;
    // The easing curve is flat at both ends, so neighbouring stretches join without a kink. At f =
    // 0.25 it gives about 0.156, at 0.5 exactly 0.5.
    const float t = f * f * (3.0f - 2.0f * f);
    const int point = static_cast<int>(floor);
    return Mathf::LerpUnclamped(Lattice(seed, axis, point), Lattice(seed, axis, point + 1), t);
}

} // namespace

float ParticleSystem::Particle::GetCurrentSize(const ParticleSystem& system) const {
    if (!system.sizeOverLifetime.enabled) {
        return startSize;
    }
    const float life = startLifetime > 0.0f ? Mathf::Clamp01(1.0f - remainingLifetime / startLifetime) : 1.0f;
    return startSize * system.sizeOverLifetime.size.Evaluate(life);
}

Color32 ParticleSystem::Particle::GetCurrentColor(const ParticleSystem& system) const {
    Color tint = Color::white();
    if (system.colorOverLifetime.enabled) {
        // Runs from 0 at birth to 1 at death: with 0.5 of 2 seconds left it is 0.75. A particle
        // without a lifetime counts as finished, which avoids dividing by zero.
        const float life = startLifetime > 0.0f ? Mathf::Clamp01(1.0f - remainingLifetime / startLifetime) : 1.0f;
        tint = system.colorOverLifetime.color.Evaluate(life);
    }
    return Color32::FromColor(startColor.ToColor() * tint);
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) const {
    if (!withChildren) {
        return {const_cast<ParticleSystem*>(this)};
    }
    return GetSceneObject().GetComponentsInChildren<ParticleSystem>(true);
}

// Guards the calls that can start the system or add particles; stopping, pausing and clearing work
// without it.
bool ParticleSystem::CanPlay() const {
    return !IsDestroying() && IsActiveAndEnabled() && GetSceneObject().GetScene().IsRunning();
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* system : Family(withChildren)) {
        system->PlaySelf();
    }
}

void ParticleSystem::Stop(bool withChildren, StopBehavior stopBehavior) {
    for (ParticleSystem* system : Family(withChildren)) {
        system->StopSelf(stopBehavior);
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* system : Family(withChildren)) {
        if (system->state == State::Playing) {
            system->state = State::Paused;
        }
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* system : Family(withChildren)) {
        system->particles.clear();
        // A system that still emits keeps playing after a clear; one that had only been waiting
        // for its particles stops here.
        system->SettleIfEmpty();
    }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    for (const ParticleSystem* system : Family(withChildren)) {
        if (system->isEmitting() || !system->particles.empty()) {
            return true;
        }
    }
    return false;
}

void ParticleSystem::PlaySelf() {
    if (!CanPlay()) {
        return;
    }
    switch (state) {
    case State::Paused:
        state = State::Playing;
        break;
    case State::Playing:
        // Playing without emitting means the system was running out. A new cycle begins while the
        // old particles live on, and the random sequence continues.
        if (!emitting) {
            BeginCycle();
        }
        break;
    case State::Stopped:
        // Starting from a stop reseeds the generator, so with the same seed and settings each run
        // draws the same sequence.
        generator = static_cast<std::uint32_t>(randomSeed);
        state = State::Playing;
        BeginCycle();
        break;
    }
}

void ParticleSystem::StopSelf(StopBehavior stopBehavior) {
    if (stopBehavior == StopBehavior::StopEmittingAndClear) {
        particles.clear();
        BecomeStopped();
        return;
    }
    // Living particles are left to run out; the system becomes stopped at once only when there are
    // none.
    emitting = false;
    SettleIfEmpty();
}

void ParticleSystem::BeginCycle() {
    emitting = true;
    cycleTime = 0.0f;
    rateCredit = 0.0f;
}

void ParticleSystem::BecomeStopped() {
    state = State::Stopped;
    emitting = false;
    cycleTime = 0.0f;
    rateCredit = 0.0f;
}

void ParticleSystem::SettleIfEmpty() {
    if (state != State::Stopped && !emitting && particles.empty()) {
        BecomeStopped();
    }
}

void ParticleSystem::WakeForParticles() {
    // Particles added to a stopped system need it playing to move and age. Emission stays off, so
    // it stops again once they are gone.
    if (state == State::Stopped && !particles.empty()) {
        state = State::Playing;
        emitting = false;
    }
}

void ParticleSystem::Emit(int count) {
    if (!CanPlay() || count <= 0) {
        return;
    }
    // Must come before WakeForParticles, which changes the state tested here.
    if (state == State::Stopped) {
        generator = static_cast<std::uint32_t>(randomSeed);
    }
    for (int i = 0; i < count && particleCount() < Capacity(); ++i) {
        EmitOne();
    }
    WakeForParticles();
}

void ParticleSystem::EmitFrom(Vector3 position, Vector3 velocity, int count) {
    if (!CanPlay() || count <= 0) {
        return;
    }
    if (state == State::Stopped) {
        generator = static_cast<std::uint32_t>(randomSeed);
    }
    const Vector3 own = main.simulationSpace == SimulationSpace::World ? GetTransform().Position() : Vector3::zero();
    for (int i = 0; i < count && particleCount() < Capacity(); ++i) {
        const std::size_t before = particles.size();
        EmitOne();
        if (particles.size() > before) {
            Particle& p = particles.back();
            p.position = p.position - own + position;
            p.velocity += velocity;
        }
    }
    WakeForParticles();
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.assign(particles.begin(), particles.end());
    return particleCount();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int size) {
    if (!CanPlay()) {
        return;
    }
    // A negative size takes the whole list, and a size beyond its end is cut to its length.
    const std::size_t count = size < 0 ? in.size() : std::min(in.size(), static_cast<std::size_t>(size));
    particles.clear();
    for (std::size_t i = 0; i < count && particleCount() < Capacity(); ++i) {
        if (in[i].remainingLifetime > 0.0f) {
            particles.push_back(in[i]);
        }
    }
    WakeForParticles();
    SettleIfEmpty();
}

void ParticleSystem::OnEnable() {
    Drawables::Enlist(*this, &Drawables::particles, true);
    if (main.playOnAwake) {
        PlaySelf();
    }
}

void ParticleSystem::OnDisable() {
    Drawables::Enlist(*this, &Drawables::particles, false);
    particles.clear();
    BecomeStopped();
}

void ParticleSystem::Update() {
    Simulate(Host()->DeltaTime());
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negated comparison so that a time step that is not a number is refused too.
    if (state != State::Playing || !(dt > 0.0f)) {
        return;
    }
    DropExcess();

    const Transform& transform = GetTransform();
    const bool world = main.simulationSpace == SimulationSpace::World;
    // Velocities are kept in the simulation space, so for a local system gravity is turned into
    // the transform's space first.
    const Vector3 fall = (world ? gravity : transform.InverseTransformDirection(gravity)) * main.gravityModifier * dt;
    for (Particle& p : particles) {
        p.remainingLifetime -= dt;
        p.velocity += fall;
        p.position += p.velocity * dt;
        if (noise.enabled) {
            const float x = (p.startLifetime - p.remainingLifetime) * noise.frequency;
            const Vector3 drift{SmoothNoise(p.randomSeed, 0, x), SmoothNoise(p.randomSeed, 1, x),
                                SmoothNoise(p.randomSeed, 2, x)};
            p.position += drift * (noise.strength * dt);
        }
    }
    std::erase_if(particles, [](const Particle& p) { return !(p.remainingLifetime > 0.0f); });

    const float duration = Mathf::Max(main.duration, shortestDuration);
    float remaining = dt;
    // Splits the step at cycle ends. With a duration of 1, a cycle time of 0.4 and a looping step
    // of 2.5, it emits over 0.4 to 1, 0 to 1 and 0 to 0.9. The least duration keeps each full
    // cycle using up time.
    for (int cycles = 0; emitting && remaining > 0.0f && cycles < maxCyclesPerStep;) {
        const float left = Mathf::Max(duration - cycleTime, 0.0f);
        if (remaining < left) {
            EmitOver(cycleTime, cycleTime + remaining);
            cycleTime += remaining;
            break;
        }
        EmitOver(cycleTime, duration);
        remaining -= left;
        if (main.loop) {
            cycleTime = 0.0f;
            ++cycles;
        } else {
            cycleTime = duration;
            emitting = false;
        }
    }
    SettleIfEmpty();
}

void ParticleSystem::EmitOver(float from, float to) {
    if (!emission.enabled) {
        return;
    }
    // Bounded before the cast so an absurd rate cannot overflow; what does not fit is dropped.
    rateCredit += Mathf::Max(emission.rateOverTime, 0.0f) * (to - from);
    // Compared as a float but never cast from one above the capacity: a capacity near the int's top rounds up.
    const float capacity = static_cast<float>(Capacity());
    // Whole particles are emitted and the fraction carries over: 10 a second in steps of 0.016
    // adds 0.16 each time, so the first appears on the seventh step. With a capacity of 10, a
    // credit of 25 yields 10 and leaves 1.
    const int owed = rateCredit >= capacity ? Capacity() : static_cast<int>(rateCredit);
    rateCredit = Mathf::Min(rateCredit, capacity + 1.0f);
    rateCredit -= static_cast<float>(owed);
    for (int i = 0; i < owed && particleCount() < Capacity(); ++i) {
        EmitOne();
    }
    for (const Burst& burst : emission.bursts) {
        // The end is excluded, so a burst at 0.1 fires once, in the step from 0.1 to 0.2 and not
        // also in the one ending at 0.1.
        if (burst.time >= from && burst.time < to) {
            for (int i = 0; i < burst.count && particleCount() < Capacity(); ++i) {
                EmitOne();
            }
        }
    }
}

void ParticleSystem::EmitOne() {
    // Always the same draws per particle, whatever the shape, so a change of shape leaves the sequence in step.
    const float u = NextFloat();
    const float v = NextFloat();
    const float w = NextFloat();
    const std::uint32_t seed = NextBits();
    if (!(main.startLifetime > 0.0f)) {
        return;
    }

    Vector3 position;
    Vector3 direction = Vector3::forward();
    if (shape.enabled) {
        const float azimuth = 2.0f * Mathf::PI * v;
        if (shape.shapeType == ShapeType::Sphere) {
            // An even spread of heights gives directions spread evenly over the sphere, without
            // crowding at the poles.
            const float z = 2.0f * u - 1.0f;
            const float ring = std::sqrt(Mathf::Max(1.0f - z * z, 0.0f));
            direction = Vector3{ring * std::cos(azimuth), ring * std::sin(azimuth), z};
            // The cube root fills the volume evenly: an eighth of the particles, those with w
            // below 0.125, fall within half the radius.
            position = direction * (shape.radius * std::cbrt(w));
        } else {
            // The square root fills the disc evenly: a quarter of the particles fall within half
            // the radius.
            const float r = std::sqrt(u);
            const float dx = r * std::cos(azimuth);
            const float dy = r * std::sin(azimuth);
            // The lean grows from none at the centre to the full angle at the rim. The clamp stays
            // below 90 degrees, where the tangent has no bound.
            const float spread = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.9f) * Mathf::Deg2Rad);
            position = Vector3{dx * shape.radius, dy * shape.radius, 0.0f};
            direction = Vector3{dx * spread, dy * spread, 1.0f}.normalized();
        }
    }
    Vector3 velocity = direction * main.startSpeed;
    // World particles are converted once, at birth, so moving the transform later does not carry
    // them along.
    if (main.simulationSpace == SimulationSpace::World) {
        const Transform& transform = GetTransform();
        position = transform.TransformPoint(position);
        velocity = transform.TransformDirection(velocity);
    }
    particles.push_back(Particle{position, velocity, Color32::FromColor(main.startColor), main.startSize,
                                 main.startLifetime, main.startLifetime, seed});
}

void ParticleSystem::DropExcess() {
    if (particleCount() > Capacity()) {
        // The capacity can shrink while particles live. The cut is made at the end of the list,
        // where EmitOne appends.
        particles.resize(static_cast<std::size_t>(Capacity()));
    }
}

int ParticleSystem::Capacity() const {
    return Mathf::Max(main.maxParticles, 0);
}

std::uint32_t ParticleSystem::NextBits() {
    // splitmix64: any state is valid, so a seed needs no preparation.
    generator += 0x9E3779B97F4A7C15ull;
    return static_cast<std::uint32_t>(Mix(generator) >> 32);
}

float ParticleSystem::NextFloat() {
    // A float holds 24 bits exactly, so the result reaches from 0 to just below 1 and never rounds
    // up to 1.
    return static_cast<float>(NextBits() >> 8) / 16777216.0f;
}

} // namespace powder
