#pragma once

#include "engine/core/Event.h"

namespace powder {

/// A level object whose activity counts as burn progress: while it goes on, the level is not lost.
class IProgressTracker {
public:
    using Action = Delegate<void()>;

    virtual ~IProgressTracker() = default;
    /// Registers `action`, called each time the tracker's progress goes on.
    virtual void ProgressContinued(Action action) = 0;
};

} // namespace powder
