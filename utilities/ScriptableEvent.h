#pragma once

#include "engine/core/Event.h"
#include "engine/scene/SettingsAsset.h"

namespace powder {

/// A settings asset holding one event without arguments, so that objects can talk through the shared asset
/// instead of references to each other. Subscribers remove themselves.
class ScriptableEvent : public SettingsAsset {
public:
    ::powder::Event<> Event;

    /// Raises Event; nothing when it has no subscribers.
    void Invoke() const { Event.Raise(); }
};

} // namespace powder
