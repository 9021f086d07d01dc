#pragma once

#include <cstdint>

namespace powder {

/// Receives the state of a component that decides what happens next (`Component::VisitState`), value by value
/// in a fixed order: the state hash is one such visitor.
class StateVisitor {
public:
    virtual ~StateVisitor() = default;

    virtual void Flag(bool value) = 0;
    virtual void Number(float value) = 0;
    virtual void Count(std::uint64_t value) = 0;
    /// A moment of game time (a deadline, when something started or is due), in seconds, infinite for never. It
    /// is taken relative to the moment the state is visited, so that the same state reached later visits alike
    /// but for the clock.
    virtual void Moment(double gameTime) = 0;
};

} // namespace powder
