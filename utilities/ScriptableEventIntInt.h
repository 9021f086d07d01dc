#pragma once

#include "engine/core/Event.h"
#include "engine/scene/SettingsAsset.h"

namespace powder {

/// A settings asset holding one event with two ints. Subscribers remove themselves.
class ScriptableEventIntInt : public SettingsAsset {
public:
    ::powder::Event<int, int> Event;

    /// Raises Event with the two values, in order; nothing when it has no subscribers.
    void Invoke(int first, int second) const { Event.Raise(first, second); }
};

} // namespace powder
