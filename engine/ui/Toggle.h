#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// A user-interface switch with an on/off value. Changing the value raises onValueChanged with the new value.
class Toggle : public Behaviour {
public:
    bool interactable = true;
    /// Raised with the new value whenever SetIsOn changes it.
    Event<bool> onValueChanged;

    void Fields(FieldVisitor& v) override {
        v("isOn", isOn);
        v("interactable", interactable);
    }

    bool IsOn() const { return isOn; }
    /// Sets the value; raises onValueChanged only when it changes.
    void SetIsOn(bool value);
    /// Sets the value without raising onValueChanged.
    void SetIsOnWithoutNotify(bool value) { isOn = value; }
    /// A press: flips the value when the toggle is interactable, active and enabled. Returns whether it did.
    bool Click();

private:
    bool isOn = true;
};

} // namespace powder
