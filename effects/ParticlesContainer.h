#pragma once

#include "engine/math/Vector3.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"

#include <vector>

namespace powder {

/// A group of particle systems placed by hand, played, stopped, cleared or made to emit together, in list order.
/// Delayed plays run on the shared routine host, each on its own timer.
class ParticlesContainer final : public Behaviour {
public:
    /// One member and its start delay when the group is played (0 or less: at once).
    struct Container {
        Ref<ParticleSystem> system;
        float daley = 0;

        void Fields(FieldVisitor& v) {
            v("system", system);
            v("daley", daley);
        }
    };

    std::vector<Container> particleSystems;
    /// This behaviour's own transform, set on creation.
    Ref<Transform> containerTransform;

    void Fields(FieldVisitor& v) override { v("particleSystems", particleSystems); }

    void Awake() override;

    /// The world position of `containerTransform`.
    Vector3 Position() const;
    void SetPosition(const Vector3& position);

    /// Plays every member after its own `daley`; the first argument changes nothing. A member gone before its
    /// delay has passed is not played.
    void Play(bool withDaley, bool withChildren);
    /// Plays every member at once, whatever its delay.
    void Play(bool withChildren);
    void Stop();
    /// Removes every member's live particles.
    void Clear();
    void Emit(int count);
    void SetParent(Transform* parent, bool worldPositionStays);

private:
    Transform& Own() const;
};

} // namespace powder
