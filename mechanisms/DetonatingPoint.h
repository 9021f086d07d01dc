#pragma once

#include "mechanisms/DetonatorArea.h"

namespace powder {

/// A point that reports a detonation of `detonateRange` at its own world position every time it is set off.
class DetonatingPoint : public DetonatorArea {
public:
    Event<Vector3, float> Detonated;
    float detonateRange = 1;

    void Fields(FieldVisitor& v) override { v("detonateRange", detonateRange, {0, 1000}); }

    Connection Subscribe(Handler action) override { return Detonated.Add(std::move(action)); }
    void Unsubscribe(const Handler& action) override { Detonated.Remove(action); }

    /// No guard: every call reports again.
    void Detonate() { Detonated.Raise(GetTransform().Position(), detonateRange); }
};

} // namespace powder
