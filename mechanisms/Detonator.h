#pragma once

#include "engine/animation/Animator.h"
#include "engine/scene/Behaviour.h"
#include "powder/PowderController.h"

#include <vector>

namespace powder {

/// The level's ignition point: lays a disc of starter powder around itself and, when detonated, blows up the
/// field around itself 0.3 seconds later.
class Detonator : public Behaviour {
public:
    /// Diameter of the starter disc and range of the ignition blow-up.
    float powderRange = 1;
    Ref<PowderController> powderController;
    Ref<Animator> animator;

    void Fields(FieldVisitor& v) override {
        v("powderRange", powderRange);
        v("animator", animator);
    }

    void Init(PowderController* controller);
    void ResetPowder();
    /// Each call schedules one more blow-up.
    void Detonate();
    void OnDestroy() override;

    /// Its animator set, and its starter disc on the field.
    void CheckData(ProblemSink& problems) override;
    /// "detonated" once the player has lit it.
    std::string Status() const override { return detonated ? "detonated" : ""; }

    bool detonated = false;

private:
    std::vector<Routine> pending;
};

} // namespace powder
