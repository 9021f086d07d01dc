#pragma once

#include "mechanisms/Trigger.h"

namespace powder::testing {

/// A trigger the test reports through, like a pressure plate: pressed (true) and released (false).
class TestTrigger : public Trigger {
public:
    Event<bool> Triggered;
    bool isTriggered = false;

    Connection Subscribe(Handler action) override { return Triggered.Add(std::move(action)); }
    void Unsubscribe(const Handler& action) override { Triggered.Remove(action); }
    bool IsTriggered() const override { return isTriggered; }

    void Report(bool value) {
        isTriggered = value;
        Triggered.Raise(value);
    }
};

} // namespace powder::testing
