#pragma once

#include "engine/core/Event.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// An end of burning ropes: it lights the ropes attached to it, and is set off when fire arrives through one.
class JumpPoint : public Behaviour {
public:
    using Action = Delegate<void()>;

    /// The world position at which ropes attach.
    virtual Vector3 ConnectPoint() const = 0;
    /// Fire has arrived at this point through a rope.
    virtual void Detonate() = 0;
    /// Adds a handler called when this point lights its ropes.
    virtual void Subscribe(Action action) = 0;
    virtual void Unsubscribe(const Action& action) = 0;
};

} // namespace powder
