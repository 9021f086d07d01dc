/*
 * Passes each group call on to the members in turn, skipping those whose particle system is unset
 * or gone. Moving and reparenting act on the group's own transform instead, so a member follows
 * only if it sits below that transform in the hierarchy.
 */
#include "effects/ParticlesContainer.h"

#include "routines/CoroutineUtils.h"

namespace powder {

void ParticlesContainer::Awake() {
    containerTransform = &GetTransform();
}

Transform& ParticlesContainer::Own() const {
    // Before creation has run (a group on an object never activated) the behaviour's own transform stands in.
    Transform* own = containerTransform.Get();
    return own != nullptr ? *own : GetTransform();
}

Vector3 ParticlesContainer::Position() const {
    return Own().Position();
}

void ParticlesContainer::SetPosition(const Vector3& position) {
    Own().SetPosition(position);
}

void ParticlesContainer::Play(bool /*withDaley*/, bool withChildren) {
    for (const Container& member : particleSystems) {
        // With delays 0 and 0.5, the first member plays within this call and the second half a
        // second later, without holding up the members after it.
        if (member.daley <= 0) {
            if (ParticleSystem* system = member.system.Get()) {
                system->Play(withChildren);
            }
            continue;
        }
        // The lambda keeps the member's reference, not a raw pointer, and resolves it when the
        // delay ends, since the system may be destroyed meanwhile. It does not capture the group,
        // so it never touches a group that is gone.
        CoroutineUtils::Start(CoroutineUtils::Delay(member.daley, [system = member.system, withChildren] {
            if (ParticleSystem* alive = system.Get()) {
                alive->Play(withChildren);
            }
        }));
    }
}

void ParticlesContainer::Play(bool withChildren) {
    for (const Container& member : particleSystems) {
        if (ParticleSystem* system = member.system.Get()) {
            system->Play(withChildren);
        }
    }
}

void ParticlesContainer::Stop() {
    for (const Container& member : particleSystems) {
        if (ParticleSystem* system = member.system.Get()) {
            system->Stop();
        }
    }
}

void ParticlesContainer::Clear() {
    for (const Container& member : particleSystems) {
        if (ParticleSystem* system = member.system.Get()) {
            system->Clear();
        }
    }
}

void ParticlesContainer::Emit(int count) {
    for (const Container& member : particleSystems) {
        if (ParticleSystem* system = member.system.Get()) {
            system->Emit(count);
        }
    }
}

void ParticlesContainer::SetParent(Transform* parent, bool worldPositionStays) {
    Own().SetParent(parent, worldPositionStays);
}

} // namespace powder
