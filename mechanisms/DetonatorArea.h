#pragma once

#include "engine/core/Event.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// A level object that, when it detonates, reports a world position and a range.
class DetonatorArea : public Behaviour {
public:
    using Handler = Delegate<void(Vector3, float)>;
    virtual void Subscribe(Handler action) = 0;
    virtual void Unsubscribe(const Handler& action) = 0;
};

} // namespace powder
