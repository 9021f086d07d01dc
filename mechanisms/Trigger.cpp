#include "mechanisms/Trigger.h"

#include "engine/scene/StateVisitor.h"

namespace powder {

void Trigger::VisitState(StateVisitor& state) const {
    state.Flag(IsTriggered());
}

std::string Trigger::Status() const {
    return IsTriggered() ? "fired" : "";
}

} // namespace powder
