#include "effects/ParticlesParameterController.h"

#include "engine/math/Mathf.h"
#include "engine/runtime/Engine.h"

namespace powder {

void ParticlesParameterController::Awake() {
    gameParticleSystem = GetSceneObject().GetComponent<ParticleSystem>();
}

void ParticlesParameterController::Start() {
    if (!controlledParameters.empty() && gameParticleSystem) {
        StartCoroutine(Swing(controlledParameters.front()));
    }
}

RoutineBody ParticlesParameterController::Swing(ControlledParameter parameter) {
    float destination = parameter.MaxValue;
    for (bool first = true;; first = false) {
        if (!first) {
            destination = destination == parameter.MaxValue ? parameter.MinValue : parameter.MaxValue;
        }
        // A particle system removed on its own leaves nothing to swing.
        if (!gameParticleSystem) {
            co_return;
        }
        const float start = gameParticleSystem->noise.strength;
        float elapsed = 0;
        while (elapsed < parameter.LerpTime) {
            ParticleSystem* system = gameParticleSystem.Get();
            if (system == nullptr) {
                co_return;
            }
            elapsed += Time::DeltaTime();
            const float t = Mathf::Clamp01(parameter.LerpCurve.Evaluate(elapsed / parameter.LerpTime));
            // Exactly the destination at the end, so that a swing between equal ends holds its value.
            system->noise.strength = t >= 1 ? destination : Mathf::LerpUnclamped(start, destination, t);
            co_yield nullptr;
        }
        co_yield WaitForSeconds(restTime);
    }
}

} // namespace powder
