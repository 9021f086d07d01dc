#include "mechanisms/PowderMover.h"

#include "engine/scene/ProblemSink.h"
#include "engine/scene/StateVisitor.h"

namespace powder {

namespace {

using ContactHandler = Delegate<void(const Collision&)>;
using ColliderHandler = Delegate<void(Collider&)>;

} // namespace

void PowderMover::Awake() {
    if (CollisionEvent* move = moveCollider.Get()) {
        move->CollisionEnter.AddForever(ContactHandler::Bind<&PowderMover::OnMoveCollisionEnter>(this));
        // Remembered apart from moveCollider, so that OnDestroy detaches from the relay actually
        // subscribed to, even if the public field has been pointed elsewhere since.
        listenedMove = move;
    }
    if (CollisionEvent* hide = hideCollider.Get()) {
        hide->TriggerEnter.AddForever(ColliderHandler::Bind<&PowderMover::OnHideTriggerEnter>(this));
        hide->TriggerExit.AddForever(ColliderHandler::Bind<&PowderMover::OnHideTriggerExit>(this));
        listenedHide = hide;
    }
}

void PowderMover::OnDestroy() {
    // A relay that outlives the mover must not call into it.
    if (CollisionEvent* move = listenedMove.Get()) {
        move->CollisionEnter.Remove(ContactHandler::Bind<&PowderMover::OnMoveCollisionEnter>(this));
    }
    if (CollisionEvent* hide = listenedHide.Get()) {
        hide->TriggerEnter.Remove(ColliderHandler::Bind<&PowderMover::OnHideTriggerEnter>(this));
        hide->TriggerExit.Remove(ColliderHandler::Bind<&PowderMover::OnHideTriggerExit>(this));
    }
}

void PowderMover::OnMoveCollisionEnter(const Collision& contact) {
    if (contact.sceneObject == nullptr) {
        return;
    }
    if (Powder* powder = contact.sceneObject->GetComponent<Powder>()) {
        AddPowder(*powder);
    }
}

void PowderMover::OnHideTriggerEnter(Collider& collider) {
    if (Powder* powder = collider.GetSceneObject().GetComponent<Powder>()) {
        powder->SetCanBurn(false);
    }
}

// Leaving sets the flag to true outright; whether the grain could burn before it entered is not
// remembered.
void PowderMover::OnHideTriggerExit(Collider& collider) {
    if (Powder* powder = collider.GetSceneObject().GetComponent<Powder>()) {
        powder->SetCanBurn(true);
    }
}

void PowderMover::AddPowder(Powder& powder) {
    powderSpace->AddPowder(powder);
    // Even a refused grain is moved over; it disappears at the end of the frame anyway.
    powder.GetTransform().SetParent(containerForPowder.Get(), true);
}

void PowderMover::VisitState(StateVisitor& state) const {
    state.Count(powderSpace->Carried());
}

void PowderMover::CheckData(ProblemSink& problems) {
    problems.Require(*this, "containerForPowder", containerForPowder);
    problems.Require(*this, "moveCollider", moveCollider);
}

} // namespace powder
