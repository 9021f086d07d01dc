#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"

#include <vector>

namespace powder {

/// Keeps the noise strength of the particle system on its object swinging between two values along a curve,
/// resting 10 seconds at each end. The swing runs on this behaviour, so it ends with its object.
class ParticlesParameterController final : public Behaviour {
public:
    /// One swinging parameter; the first swing goes towards `MaxValue`.
    struct ControlledParameter {
        float MinValue = 0;
        float MaxValue = 1;
        /// Seconds of one swing.
        float LerpTime = 1;
        /// Maps the elapsed fraction of a swing to the interpolation fraction (clamped to [0, 1]).
        AnimationCurve LerpCurve = AnimationCurve::Default();

        void Fields(FieldVisitor& v) {
            v("MinValue", MinValue);
            v("MaxValue", MaxValue);
            v("LerpTime", LerpTime);
            v("LerpCurve", LerpCurve);
        }
    };

    /// Seconds of rest at each end of the swing.
    static constexpr float restTime = 10;

    /// Only the first entry is used; with none the controller does nothing.
    std::vector<ControlledParameter> controlledParameters;
    /// The particle system on the same object, found on creation.
    Ref<ParticleSystem> gameParticleSystem;

    void Fields(FieldVisitor& v) override { v("controlledParameters", controlledParameters); }

    void Awake() override;
    void Start() override;

private:
    RoutineBody Swing(ControlledParameter parameter);
};

} // namespace powder
