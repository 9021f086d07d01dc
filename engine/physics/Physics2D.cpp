/*
 * Hands a planar contact or trigger event to the live behaviours of one object that have the
 * contact hook, in component order, through one shared template.
 */
#include "engine/physics/Physics2D.h"

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace powder {

template <class Call>
void Physics2D::Send(SceneObject& target, Call call) {
    // A count of zero spares objects without listeners the walk and its dynamic casts.
    if (target.contactListeners == 0) {
        return;
    }
    // By index: a hook may add components.
    for (std::size_t i = 0; i < target.components.size(); ++i) {
        auto* behaviour = dynamic_cast<Behaviour*>(target.components[i].get());
        if (behaviour != nullptr && behaviour->live && (behaviour->hooks & Behaviour::HookContact) != 0) {
            call(*behaviour);
        }
    }
}

void Physics2D::SendCollisionEnter2D(SceneObject& target, const Collision2D& contact) {
    Send(target, [&contact](Behaviour& b) { b.OnCollisionEnter2D(contact); });
}

void Physics2D::SendTriggerEnter2D(SceneObject& target, Collider2D& other) {
    Send(target, [&other](Behaviour& b) { b.OnTriggerEnter2D(other); });
}

} // namespace powder
