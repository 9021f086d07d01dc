#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "mechanisms/Trigger.h"

#include <vector>

namespace powder {

/// A collectible: on each true report of its trigger it sets the animator's "Collected" and, 0.4 seconds later,
/// plays its collection burst. False reports leave it alone.
class Key : public Behaviour {
public:
    /// Required.
    Ref<Trigger> actionDitonateTrigger;
    /// Required.
    Ref<Animator> animator;
    Ref<ParticleSystem> collectParticle;
    /// The latest pending burst, if any.
    Routine scaleChangeCoroutine;
    /// Set by the first true report.
    bool collected = false;

    void Fields(FieldVisitor& v) override {
        v("actionDitonateTrigger", actionDitonateTrigger);
        v("animator", animator);
        v("collectParticle", collectParticle);
    }

    void Awake() override;
    void OnDestroy() override;

    /// Its trigger and animator set.
    void CheckData(ProblemSink& problems) override;
    /// The wire from its trigger.
    void DrawDebug(DebugShapes& shapes) const override;
    /// "collected" once it is.
    std::string Status() const override { return collected ? "collected" : ""; }

private:
    void OnTriggered(bool active);

    /// Keeps the key on its trigger from its creation; goes with the key.
    Connection subscription;
    /// Every burst still pending: a key that is gone plays none of them.
    std::vector<Routine> pending;
};

} // namespace powder
