#pragma once

#include "mechanisms/Trigger.h"
#include "powder/PowderController.h"

namespace powder {

/// Fires, once, when the powder field reports fire whose reach together with `triggerRange` covers the planar
/// distance to the trigger.
class DitonateTrigger : public Trigger {
public:
    Event<bool> Triggered;
    Ref<PowderController> powderController;
    float triggerRange = 0;
    bool isTriggered = false;

    void Fields(FieldVisitor& v) override { v("triggerRange", triggerRange, {0, 1000}); }

    Connection Subscribe(Handler action) override { return Triggered.Add(std::move(action)); }
    void Unsubscribe(const Handler& action) override { Triggered.Remove(action); }
    bool IsTriggered() const override { return isTriggered; }

    /// Arms the trigger on the field's reports; each call adds one handler. A null field arms nothing.
    void Init(PowderController* controller);
    void OnDestroy() override;

    /// Its reach.
    void DrawDebug(DebugShapes& shapes) const override;
    /// Whether it has fired, and how many reports of the field it hears.
    void VisitState(StateVisitor& state) const override;

private:
    void CheckTrigger(Vector3 position, float range);

    /// Handlers it has on the field's reports.
    int arms = 0;
};

} // namespace powder
