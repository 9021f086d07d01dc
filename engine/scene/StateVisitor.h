#pragma once

#include <cstdint>

namespace powder {

/// Receives the state of a component that tells one run from another (`Component::VisitState`), value by value
/// in a fixed order: the state hash is one such visitor.
class StateVisitor {
public:
    virtual ~StateVisitor() = default;

    virtual void Flag(bool value) = 0;
    virtual void Number(float value) = 0;
    virtual void Count(std::uint64_t value) = 0;
};

} // namespace powder
