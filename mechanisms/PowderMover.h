#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "mechanisms/CollisionEvent.h"
#include "powder/Powder.h"
#include "powder/PowderAdditionalSpace.h"

#include <memory>

namespace powder {

/// Sits on an object that carries powder: grains that touch its carrying collider join its space and become
/// children of `containerForPowder`, so they move with the object and still pass fire on; grains inside its
/// hiding volume cannot be lit until they leave it.
class PowderMover : public Behaviour {
public:
    /// The new parent of adopted grains, normally part of the moving object.
    Ref<Transform> containerForPowder;
    /// The relay on the carrying collider; without it the mover adopts nothing.
    Ref<CollisionEvent> moveCollider;
    /// The relay on the hiding volume; without it the mover hides nothing.
    Ref<CollisionEvent> hideCollider;

    void Fields(FieldVisitor& v) override {
        v("containerForPowder", containerForPowder);
        v("moveCollider", moveCollider);
        v("hideCollider", hideCollider);
    }

    /// The mover's space, made with the mover (so even one not yet awake has it); shared with the field that
    /// registers it.
    const std::shared_ptr<PowderAdditionalSpace>& PowderSpace() const { return powderSpace; }

    void Awake() override;
    void OnDestroy() override;

    /// Its container and carrying relay set.
    void CheckData(ProblemSink& problems) override;
    /// How many grains it carries.
    void VisitState(StateVisitor& state) const override;

private:
    void OnMoveCollisionEnter(const Collision& contact);
    void OnHideTriggerEnter(Collider& collider);
    void OnHideTriggerExit(Collider& collider);
    void AddPowder(Powder& powder);

    std::shared_ptr<PowderAdditionalSpace> powderSpace = std::make_shared<PowderAdditionalSpace>();
    /// The relays subscribed to on creation.
    Ref<CollisionEvent> listenedMove;
    Ref<CollisionEvent> listenedHide;
};

} // namespace powder
