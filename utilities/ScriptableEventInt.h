#pragma once

#include "engine/core/Event.h"
#include "engine/scene/SettingsAsset.h"

namespace powder {

/// A settings asset holding one event with an int. Subscribers remove themselves.
class ScriptableEventInt : public SettingsAsset {
public:
    ::powder::Event<int> Event;

    /// Raises Event with `value`; nothing when it has no subscribers.
    void Invoke(int value) const { Event.Raise(value); }
};

} // namespace powder
