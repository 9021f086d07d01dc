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

private:
    void TriggerAction(bool active);
};

} // namespace powder
