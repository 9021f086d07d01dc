#pragma once

namespace powder {

class Collider2D;
class SceneObject;
struct Collision2D;

/// Delivery of planar contact callbacks. There is no 2D simulation: whatever detects a planar contact hands it
/// here, and the enabled behaviours of the object hear it.
class Physics2D {
public:
    Physics2D() = delete;

    /// Calls `OnCollisionEnter2D(contact)` on every enabled behaviour of `target`.
    static void SendCollisionEnter2D(SceneObject& target, const Collision2D& contact);
    /// Calls `OnTriggerEnter2D(other)` on every enabled behaviour of `target`.
    static void SendTriggerEnter2D(SceneObject& target, Collider2D& other);

private:
    template <class Call>
    static void Send(SceneObject& target, Call call);
};

} // namespace powder
