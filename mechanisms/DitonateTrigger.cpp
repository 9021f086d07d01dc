#include "mechanisms/DitonateTrigger.h"

#include "engine/scene/DebugShapes.h"
#include "engine/scene/StateVisitor.h"

#include <algorithm>

namespace powder {

namespace {

using Report = Delegate<void(Vector3, float)>;

} // namespace

void DitonateTrigger::Init(PowderController* controller) {
    powderController = controller;
    if (controller != nullptr) {
        controller->BlowupedInPosition.AddForever(Report::Bind<&DitonateTrigger::CheckTrigger>(this));
        ++arms;
    }
}

void DitonateTrigger::OnDestroy() {
    // The field outlives the level: it must hold no handler of a trigger that is gone.
    if (PowderController* controller = powderController.Get()) {
        controller->BlowupedInPosition.Remove(Report::Bind<&DitonateTrigger::CheckTrigger>(this));
    }
}

void DitonateTrigger::CheckTrigger(Vector3 position, float range) {
    if (isTriggered) {
        return;
    }
    const Vector3 own = GetTransform().Position();
    const float dx = position.x - own.x;
    const float dz = position.z - own.z;
    const float reach = triggerRange + range;
    // Squared distances spare a square root, and height is ignored. With triggerRange 1 and range
    // 0.5, a report 1 away in both X and Z gives 2 against 2.25 and fires.
    if (dx * dx + dz * dz <= reach * reach) {
        // Set before raising, so a report caused by a handler cannot fire the trigger again.
        isTriggered = true;
        Triggered.Raise(true);
    }
}

void DitonateTrigger::VisitState(StateVisitor& state) const {
    Trigger::VisitState(state);
    state.Count(static_cast<std::uint64_t>(arms));
}

void DitonateTrigger::DrawDebug(DebugShapes& shapes) const {
    // A trigger of no range still shows where it is.
    shapes.GroundCircle(GetTransform().Position(), std::max(triggerRange, 0.05f), DebugShapes::reachColor);
}

} // namespace powder
