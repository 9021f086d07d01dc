#pragma once

#include "engine/animation/Animator.h"
#include "engine/scene/Behaviour.h"
#include "mechanisms/Trigger.h"

namespace powder {

/// The level's goal marker: when its trigger reports, whatever the report, it starts its flight animation.
class Rocket : public Behaviour {
public:
    Ref<Trigger> actionDitonateTrigger;
    Ref<Animator> animator;

    void Fields(FieldVisitor& v) override {
        v("actionDitonateTrigger", actionDitonateTrigger);
        v("animator", animator);
    }

    void Awake() override;
    void OnDestroy() override;

    /// Its trigger and animator set, and a trigger on its own object: the level's main trigger.
    void CheckData(ProblemSink& problems) override;
    /// The wire from its trigger.
    void DrawDebug(DebugShapes& shapes) const override;
    /// "launched" once its trigger has reported.
    std::string Status() const override { return launched ? "launched" : ""; }

    /// Set by its trigger's first report.
    bool launched = false;

private:
    void TriggerAction(bool active);

    /// Keeps the rocket on its trigger from its creation; goes with the rocket.
    Connection subscription;
};

} // namespace powder
