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
    /// Adds a handler called when this point lights its ropes; it stays while the returned connection is kept.
    virtual Connection Subscribe(Action action) = 0;
    virtual void Unsubscribe(const Action& action) = 0;
    /// The partner a rope is made to when the level begins (a `connect` with a `ropePrefab`); null for none.
    virtual const JumpPoint* RopeTo() const { return nullptr; }
};

} // namespace powder
