#pragma once

#include "engine/core/Event.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"

namespace powder {

class PowderController;

/// One grain of powder: once lit it burns for `burnTime`, changing colour and size; at `burnNeighborsDelta` of
/// the burn it counts as burned, asks for the burn effect and reports itself through `BurnedNeighbors`; at the
/// end it removes itself. It never lights its neighbours itself: whoever listens does.
class Powder : public Behaviour {
public:
    /// Raised at most once, with this grain, when its burn reaches `burnNeighborsDelta`.
    Event<Powder*> BurnedNeighbors;
    Ref<MeshRenderer> renderer;
    Color statick;
    Color berned;
    AnimationCurve sizeChange = AnimationCurve::Default();
    float burnTime = 0.3f;
    float burnNeighborsDelta = 0.5f;
    bool isBurned = false;
    bool canBurn = true;
    /// The burn, once started; never cleared.
    Routine burnCoroutine;
    /// The field that lists the grain, and the chunk it is listed in (-1 once it is no longer listed there).
    Ref<PowderController> field;
    int fieldChunk = -1;

    void Fields(FieldVisitor& v) override {
        v("renderer", renderer);
        v("statick", statick);
        v("berned", berned);
        v("sizeChange", sizeChange);
        v("burnTime", burnTime);
        v("burnNeighborsDelta", burnNeighborsDelta);
        v("isBurned", isBurned);
        v("canBurn", canBurn);
    }

    /// False once burned, whatever `canBurn` says.
    bool CanBurn() const { return canBurn && !isBurned; }
    /// Sets `canBurn` alone.
    void SetCanBurn(bool value) { canBurn = value; }

    /// Lights the grain: starts its burn, unless it cannot burn, is burned or is already burning.
    void BlowUp();

    void OnDestroy() override;
    /// Whether it has burned and whether it can burn, whether its burn has begun, when and how far it has got,
    /// and whether the field still lists it.
    void VisitState(StateVisitor& state) const override;

private:
    void BurnStep(float progress);
    void BurnEnd();

    float startSize = 1;
    bool burnStarted = false;
    /// Game time of the light.
    double burnStartedAt = 0;
    /// The burn's progress at its latest step, 0 to 1.
    float burnProgress = 0;
};

} // namespace powder
