#pragma once

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Vector3.h"

namespace powder {

/// A level object that, when it detonates, reports a world position and a range.
class DetonatorArea : public Behaviour {
public:
    using Handler = Delegate<void(Vector3, float)>;
    virtual void Subscribe(Handler action) = 0;
    virtual void Unsubscribe(const Handler& action) = 0;
};

} // namespace powder
