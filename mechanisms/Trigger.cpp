#include "mechanisms/Trigger.h"

#include "engine/scene/StateVisitor.h"

namespace powder {

void Trigger::VisitState(StateVisitor& state) const {
    state.Flag(IsTriggered());
}

} // namespace powder
