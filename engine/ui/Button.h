#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// A user-interface button. Input (or a test) presses it with Click.
class Button : public Behaviour {
public:
    bool interactable = true;
    /// The click listeners, in the order added.
    Event<> onClick;

    void Fields(FieldVisitor& v) override { v("interactable", interactable); }

    /// A press: raises onClick when the button is interactable, active and enabled. Returns whether it did.
    bool Click();
};

} // namespace powder
