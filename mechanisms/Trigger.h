#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// A level object that fires and tells its subscribers: true for fired or pressed, false for released.
class Trigger : public Behaviour {
public:
    using Handler = Delegate<void(bool)>;
    /// Adds the handler; it stays while the returned connection is kept.
    virtual Connection Subscribe(Handler action) = 0;
    virtual void Unsubscribe(const Handler& action) = 0;
    virtual bool IsTriggered() const = 0;
    /// Whether it has fired.
    void VisitState(StateVisitor& state) const override;
    /// "fired" once it has.
    std::string Status() const override;
};

} // namespace powder
