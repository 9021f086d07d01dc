#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// A level object that fires and tells its subscribers: true for fired or pressed, false for released.
class Trigger : public Behaviour {
public:
    using Handler = Delegate<void(bool)>;
    virtual void Subscribe(Handler action) = 0;
    virtual void Unsubscribe(const Handler& action) = 0;
    virtual bool IsTriggered() const = 0;
};

} // namespace powder
