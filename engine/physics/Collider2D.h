#pragma once

#include "engine/scene/Behaviour.h"

namespace powder {

/// A planar collider, in the shape of data only: there is no 2D simulation, but its contact and trigger-enter
/// callbacks can be delivered through `Physics2D`.
class Collider2D : public Behaviour {
public:
    bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool value) { isTrigger = value; }

    void Fields(FieldVisitor& v) override { v("isTrigger", isTrigger); }

private:
    bool isTrigger = false;
};

} // namespace powder
