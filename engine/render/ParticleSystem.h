#pragma once

#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Gradient.h"
#include "engine/math/Vector3.h"
#include "engine/render/MaterialSlot.h"
#include "engine/scene/Behaviour.h"

#include <cstdint>
#include <vector>

namespace powder {

/// A CPU particle emitter, simulated in its Update by the frame's scaled delta. Deterministic: the spread of its
/// particles comes from its own generator, seeded from `randomSeed` whenever it starts playing from the stopped
/// state, so effects never draw from the game's `Random` sequence.
///
/// States: stopped (nothing to simulate), playing (simulating; emitting until its duration ends, for ever when
/// looping, or until stopped), paused (frozen). A playing system that has stopped emitting goes back to stopped
/// once its last particle dies. A system whose object is inactive, or which is disabled, cannot play: play, emit
/// and writing particles do nothing there, and deactivation stops it and clears its particles, as on the host.
/// When enabled with `main.playOnAwake`, it starts playing (itself only).
class ParticleSystem final : public Behaviour {
public:
    enum class StopBehavior {
        /// No new particles; the live ones go on until they die.
        StopEmitting,
        /// No new particles and the live ones removed at once.
        StopEmittingAndClear,
    };
    enum class SimulationSpace {
        /// Particles live in the system's local space and follow its transform.
        Local,
        /// Particles live in world space; moving the system leaves them behind.
        World,
    };
    enum class ShapeType {
        /// From anywhere inside a sphere of `radius`, outwards.
        Sphere,
        /// From a disc of `radius` in the local X-Y plane, along local +Z, spreading up to `angle` degrees.
        Cone,
    };
    friend constexpr EnumValues ValuesOf(SimulationSpace) { return {0, 1}; }
    friend constexpr EnumValues ValuesOf(ShapeType) { return {0, 1}; }

    /// A colour that is either one constant or a gradient over the particle's life.
    struct MinMaxGradient {
        enum class Mode { Color, Gradient };
        friend constexpr EnumValues ValuesOf(Mode) { return {0, 1}; }
        Mode mode = Mode::Color;
        /// The constant colour; read in `Color` mode.
        Color color = Color::white();
        /// Read in `Gradient` mode, at the particle's age over its lifetime (0 at birth, 1 at death).
        Gradient gradient;

        MinMaxGradient() = default;
        MinMaxGradient(Color constant) : color(constant) {}
        MinMaxGradient(const Gradient& g) : mode(Mode::Gradient), gradient(g) {}

        Color Evaluate(float lifeFraction) const {
            return mode == Mode::Color ? color : gradient.Evaluate(lifeFraction);
        }
        void Fields(FieldVisitor& v) {
            v("mode", mode);
            v("color", color);
            v("gradient", gradient);
        }
    };

    struct MainModule {
        /// Seconds of one emission cycle; at least 0.05.
        float duration = 5.0f;
        bool loop = true;
        bool playOnAwake = true;
        /// Seconds a particle lives; a particle emitted with 0 or less never appears.
        float startLifetime = 5.0f;
        /// Units per second along the emission direction.
        float startSpeed = 5.0f;
        float startSize = 1.0f;
        Color startColor = Color::white();
        /// Multiplies gravity (9.81 units per second squared, world down).
        float gravityModifier = 0.0f;
        /// The most particles alive at once; lowering it drops the newest at the next step.
        int maxParticles = 1000;
        SimulationSpace simulationSpace = SimulationSpace::Local;

        void Fields(FieldVisitor& v) {
            v("duration", duration);
            v("loop", loop);
            v("playOnAwake", playOnAwake);
            v("startLifetime", startLifetime);
            v("startSpeed", startSpeed);
            v("startSize", startSize);
            v("startColor", startColor);
            v("gravityModifier", gravityModifier);
            v("maxParticles", maxParticles, {0, 100000});
            v("simulationSpace", simulationSpace);
        }
    };

    /// `count` particles at once when the cycle's time reaches `time` (seconds from the cycle's start).
    struct Burst {
        float time = 0.0f;
        int count = 30;

        void Fields(FieldVisitor& v) {
            v("time", time);
            v("count", count, {0, 100000});
        }
    };

    struct EmissionModule {
        bool enabled = true;
        /// Particles per second while emitting.
        float rateOverTime = 10.0f;
        /// Repeated in every cycle of a looping system.
        std::vector<Burst> bursts;

        void Fields(FieldVisitor& v) {
            v("enabled", enabled);
            v("rateOverTime", rateOverTime);
            v("bursts", bursts);
        }
    };

    /// Where particles start and which way they go. Disabled: from the origin along local +Z.
    struct ShapeModule {
        bool enabled = true;
        ShapeType shapeType = ShapeType::Cone;
        float radius = 1.0f;
        /// Cone half-angle in degrees, reached at the disc's rim.
        float angle = 25.0f;

        void Fields(FieldVisitor& v) {
            v("enabled", enabled);
            v("shapeType", shapeType);
            v("radius", radius);
            v("angle", angle);
        }
    };

    /// Multiplies each particle's start colour by `color` at its age.
    struct ColorOverLifetimeModule {
        bool enabled = false;
        MinMaxGradient color;

        void Fields(FieldVisitor& v) {
            v("enabled", enabled);
            v("color", color);
        }
    };

    /// Multiplies each particle's start size by `size` at its age (0 at birth, 1 at death).
    struct SizeOverLifetimeModule {
        bool enabled = false;
        AnimationCurve size = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);

        void Fields(FieldVisitor& v) {
            v("enabled", enabled);
            v("size", size);
        }
    };

    /// A smooth pseudo-random drift, fixed by each particle's seed, added to the motion.
    struct NoiseModule {
        bool enabled = false;
        /// Units per second of drift at most, on each axis.
        float strength = 1.0f;
        /// Changes of direction per second of the particle's age.
        float frequency = 0.5f;

        void Fields(FieldVisitor& v) {
            v("enabled", enabled);
            v("strength", strength);
            v("frequency", frequency);
        }
    };

    struct Particle {
        /// In the system's simulation space.
        Vector3 position;
        Vector3 velocity;
        Color32 startColor;
        float startSize = 1.0f;
        /// Seconds left; a particle written with 0 or less is dead.
        float remainingLifetime = 0.0f;
        float startLifetime = 0.0f;
        /// Drives the particle's noise.
        std::uint32_t randomSeed = 0;

        /// The start colour tinted by the system's colour over lifetime at this particle's age.
        Color32 GetCurrentColor(const ParticleSystem& system) const;
        /// The start size scaled by the system's size over lifetime at this particle's age.
        float GetCurrentSize(const ParticleSystem& system) const;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    NoiseModule noise;
    /// The particle renderer's material: `renderer.material()` is this system's own instance. Kept here rather
    /// than in a renderer component of its own, so a system and its look always travel together.
    MaterialSlot renderer;
    /// Seeds the system's own generator at each start from the stopped state.
    int randomSeed = 0;

    ParticleSystem() = default;

    /// Starts playing, or resumes a paused system; a playing system that has stopped emitting starts a new
    /// cycle. With `withChildren`, every particle system below this object too.
    void Play(bool withChildren = true);
    /// Ends emission; with `StopEmittingAndClear` the live particles go as well and the system is stopped at once.
    void Stop(bool withChildren = true, StopBehavior stopBehavior = StopBehavior::StopEmitting);
    /// Freezes a playing system; `Play` resumes it.
    void Pause(bool withChildren = true);
    /// Removes the live particles. The play state stays, but a system that no longer emits has nothing left and
    /// is stopped.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, whatever the emission module says, up to `main.maxParticles`.
    void Emit(int count);
    /// The same from `position` (in the simulation space) rather than from the system's own, each with `velocity`
    /// added to what the shape gives it: a trail left by something that moves without the system.
    void EmitFrom(Vector3 position, Vector3 velocity, int count);
    /// True while the system (or, with `withChildren`, any below it) emits or has live particles.
    bool IsAlive(bool withChildren = true) const;

    bool isPlaying() const { return state == State::Playing; }
    bool isPaused() const { return state == State::Paused; }
    bool isStopped() const { return state == State::Stopped; }
    bool isEmitting() const { return state != State::Stopped && emitting; }
    int particleCount() const { return static_cast<int>(particles.size()); }
    /// Seconds into the current cycle; the duration once a one-shot cycle has ended; 0 when stopped.
    float time() const { return cycleTime; }

    /// Copies the live particles, oldest first, into `out` (resized to fit); returns their number.
    int GetParticles(std::vector<Particle>& out) const;
    /// Replaces the live particles by the first `size` entries of `in` (all when `size` is negative), at most
    /// `main.maxParticles`, leaving out dead ones. A stopped system plays them without emitting.
    void SetParticles(const std::vector<Particle>& in, int size = -1);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Fields(FieldVisitor& v) override {
        v("main", main);
        v("emission", emission);
        v("shape", shape);
        v("colorOverLifetime", colorOverLifetime);
        v("sizeOverLifetime", sizeOverLifetime);
        v("noise", noise);
        v("renderer", renderer);
        v("randomSeed", randomSeed);
    }

private:
    enum class State { Stopped, Playing, Paused };

    /// This system, or with `withChildren` every system on this object and below, inactive ones included.
    std::vector<ParticleSystem*> Family(bool withChildren) const;
    bool CanPlay() const;
    void PlaySelf();
    void StopSelf(StopBehavior stopBehavior);
    void BeginCycle();
    void BecomeStopped();
    /// A system that emits no more and holds no particles has nothing left to do.
    void SettleIfEmpty();
    /// A stopped system given particles simulates them without emitting.
    void WakeForParticles();
    void Simulate(float dt);
    /// Emits over the cycle's time span [from, to).
    void EmitOver(float from, float to);
    void EmitOne();
    void DropExcess();
    int Capacity() const;
    float NextFloat();
    std::uint32_t NextBits();

    std::vector<Particle> particles;
    State state = State::Stopped;
    bool emitting = false;
    float cycleTime = 0.0f;
    /// Fractional particles owed by the emission rate.
    float rateCredit = 0.0f;
    std::uint64_t generator = 0;
};

} // namespace powder
