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
    /// The largest `powderRange` a data file may give.
    static constexpr float maxPowderRange = 10;
    /// Diameter of the starter disc and range of the ignition blow-up.
    float powderRange = 1;
    Ref<PowderController> powderController;
    Ref<Animator> animator;

    void Fields(FieldVisitor& v) override {
        // It sizes the sampling of the starter disc at every attempt: at most the width of the bundled field, the
        // widest disc that can lie on it.
        v("powderRange", powderRange, {0, maxPowderRange});
        v("animator", animator);
    }

    void Init(PowderController* controller);
    void ResetPowder();
    /// Each call schedules one more blow-up.
    void Detonate();
    void OnDestroy() override;

    /// Its animator set, and its starter disc on the field.
    void CheckData(ProblemSink& problems) override;

private:
    std::vector<Routine> pending;
};

} // namespace powder
