#include "powder/Powder.h"

#include "effects/ParticleEffectsController.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/StateVisitor.h"
#include "powder/PowderController.h"
#include "routines/CoroutineUtils.h"
#include "utilities/ObjectExtention.h"

namespace powder {

void Powder::BlowUp() {
    if (!canBurn || isBurned || burnStarted) {
        return;
    }
    startSize = GetTransform().LocalScale().x;
    burnStarted = true;
    burnStartedAt = Engine::Of(*this).Now();
    burnCoroutine = CoroutineUtils::Start(
        CoroutineUtils::LerpFloat01([this](float p) { BurnStep(p); }, burnTime, [this] { BurnEnd(); }));
}

void Powder::BurnStep(float progress) {
    burnProgress = progress;
    if (MeshRenderer* r = renderer.Get()) {
        r->material().color = Color::Lerp(statick, berned, progress);
    }
    const float size = startSize * sizeChange.Evaluate(progress);
    GetTransform().SetLocalScale(Vector3(size, size, size));
    if (progress >= burnNeighborsDelta && !isBurned) {
        // Set before the report, so every handler already sees this grain as burned.
        isBurned = true;
        if (ParticleEffectsController* effects = ParticleEffectsController::Instance()) {
            effects->CreateParticleInPoint("BurnPowderParticle", Color(0, 0, 0, 0), GetTransform().Position());
        }
        BurnedNeighbors.Raise(this);
    }
}

void Powder::BurnEnd() {
    ObjectExtention::SafeDestroy(&GetSceneObject());
}

void Powder::OnDestroy() {
    // The burn runs on the shared host: stopping it keeps a step from touching a grain that is gone.
    if (burnStarted) {
        CoroutineUtils::Stop(burnCoroutine);
    }
    if (PowderController* listing = field.Get(); listing != nullptr && fieldChunk >= 0) {
        listing->GrainGone(fieldChunk);
    }
}

void Powder::VisitState(StateVisitor& state) const {
    state.Flag(isBurned);
    state.Flag(canBurn);
    state.Flag(burnStarted);
    if (burnStarted) {
        // Two burns at the same progress that began apart step on apart.
        state.Moment(burnStartedAt);
    }
    state.Number(burnProgress);
    state.Flag(fieldChunk >= 0);
}

} // namespace powder
