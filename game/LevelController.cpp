#include "game/LevelController.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/StateVisitor.h"
#include "mechanisms/PowderMover.h"
#include "mechanisms/Rocket.h"

namespace powder {

namespace {

/// Every object of the tree, the root first, then depth first.
void AllObjects(const SceneObject& object, std::vector<const SceneObject*>& out) {
    out.push_back(&object);
    for (const Transform* child : object.GetTransform().Children()) {
        AllObjects(child->GetSceneObject(), out);
    }
}

/// The level's active behaviours of type T, the root's first, then depth first.
template <class T>
std::vector<Ref<T>> ActiveDescendants(const SceneObject& root) {
    std::vector<Ref<T>> found;
    for (T* behaviour : root.GetComponentsInChildren<T>(false)) {
        found.emplace_back(behaviour);
    }
    return found;
}

// A list that already has entries is used as it is, without a search. An empty one is searched for
// again on each call, so a level with no such parts pays for the search every time.
template <class T>
const std::vector<Ref<T>>& FillOnDemand(std::vector<Ref<T>>& list, const SceneObject& root) {
    if (list.empty()) {
        list = ActiveDescendants<T>(root);
    }
    return list;
}

} // namespace

LevelController& LevelController::Duplicate(Transform* parent, const Vector3& position) const {
    return Engine::Of(*this).Instantiate(*this, parent, position);
}

const std::vector<Ref<DitonateTrigger>>& LevelController::Triggers() {
    return FillOnDemand(triggers, GetSceneObject());
}

const std::vector<Ref<PowderSpawner>>& LevelController::PowderSpawners() {
    return FillOnDemand(powderSpawners, GetSceneObject());
}

const std::vector<Ref<DetonatorArea>>& LevelController::DetonatorsPoints() {
    return FillOnDemand(detonatorsPoints, GetSceneObject());
}

Detonator* LevelController::GetDetonator() {
    if (!detonator.IsSet()) {
        detonator = GetSceneObject().GetComponentInChildren<Detonator>(false);
    }
    return detonator.Get();
}

const std::vector<Ref<Trigger>>& LevelController::MainTriggers() {
    // An optional, unlike the plain lists above, tells "not searched yet" from "searched and found
    // none".
    if (!mainTriggers) {
        mainTriggers.emplace();
        for (Rocket* rocket : GetSceneObject().GetComponentsInChildren<Rocket>(false)) {
            // Every rocket carries its trigger on its own object; a rocket without one adds nothing.
            if (Trigger* trigger = rocket->GetSceneObject().GetComponent<Trigger>()) {
                mainTriggers->emplace_back(trigger);
            }
        }
    }
    return *mainTriggers;
}

std::vector<IProgressTracker*> LevelController::ProgressTrackers() {
    if (!progressTrackers) {
        progressTrackers.emplace();
        for (Behaviour* behaviour : GetSceneObject().GetComponentsInChildren<Behaviour>(false)) {
            if (dynamic_cast<IProgressTracker*>(behaviour) != nullptr) {
                // Kept as a reference to the behaviour, which turns null when the object is
                // destroyed; a bare interface pointer would dangle. The interface is therefore
                // cast again below for those still alive.
                progressTrackers->emplace_back(behaviour);
            }
        }
    }
    std::vector<IProgressTracker*> live;
    for (const Ref<Behaviour>& tracker : *progressTrackers) {
        if (auto* t = dynamic_cast<IProgressTracker*>(tracker.Get())) {
            live.push_back(t);
        }
    }
    return live;
}

void LevelController::Init(PowderController* powderController) {
    field = powderController;
    mainTriggers.reset();
    for (const Ref<Trigger>& trigger : MainTriggers()) {
        subscriptions.push_back(trigger->Subscribe(Trigger::Handler::Bind<&LevelController::MainTriggerAction>(this)));
    }
    if (Detonator* d = GetDetonator()) {
        d->Init(powderController);
    }
    for (const Ref<DitonateTrigger>& trigger : Triggers()) {
        if (DitonateTrigger* t = trigger.Get()) {
            t->Init(powderController);
        }
    }
    if (powderController != nullptr) {
        for (const Ref<PowderSpawner>& spawner : PowderSpawners()) {
            if (PowderSpawner* s = spawner.Get()) {
                for (const Vector3& p :
                     s->GeneratePointsOnField(powderController->SamplingSpacing(), powderController->FieldRect())) {
                    powderController->SpawnPowderInPoint(p, p.y);
                }
            }
        }
    }
    for (const Ref<DetonatorArea>& area : DetonatorsPoints()) {
        if (DetonatorArea* a = area.Get()) {
            subscriptions.push_back(
                a->Subscribe(DetonatorArea::Handler::Bind<&LevelController::ForwardDetonation>(this)));
        }
    }
    if (!CreatedPowderSpaces.Empty()) {
        // The whole scene's active movers: the previous level, still there until the frame ends, has been
        // deactivated by the game, and an object already on its way out hands over nothing.
        PowderSpaces spaces;
        for (PowderMover* mover : Engine::Of(*this).FindObjectsOfType<PowderMover>()) {
            if (!mover->GetSceneObject().IsDestroying() && mover->PowderSpace()) {
                spaces.push_back(mover->PowderSpace());
            }
        }
        CreatedPowderSpaces.Raise(spaces);
    }
}

void LevelController::MainTriggerAction(bool) {
    // Runs on each report from a main trigger and counts the whole list afresh, so no tally has to
    // be kept between calls.
    const std::vector<Ref<Trigger>>& list = MainTriggers();
    switch (triggerType) {
    case MainTriggerType::All: {
        bool allTriggered = true;
        for (const Ref<Trigger>& trigger : list) {
            // A destroyed trigger counts as not triggered. With three triggers of which two have
            // fired the result is false, and it stays so if the third is destroyed first.
            allTriggered = allTriggered && trigger && trigger->IsTriggered();
        }
        if (allTriggered) {
            MainTriggerTriggered.Raise();
        }
        break;
    }
    case MainTriggerType::One: {
        int triggered = 0;
        for (const Ref<Trigger>& trigger : list) {
            triggered += trigger && trigger->IsTriggered() ? 1 : 0;
        }
        // Exactly one, not at least one: the report that makes the count 1 raises the event, and a
        // later one that finds 2 triggered does not raise it again.
        if (triggered == 1) {
            MainTriggerTriggered.Raise();
        }
        break;
    }
    }
}

void LevelController::ForwardDetonation(Vector3 position, float range) {
    // Without a field, as when Init was given null, the detonation is dropped.
    if (PowderController* f = field.Get()) {
        f->BlowUpRange(position, range);
    }
}

void LevelController::VisitState(StateVisitor& state) const {
    state.Count(static_cast<std::uint64_t>(triggerType));
    state.Count(subscriptions.size());
}

std::optional<ProblemSink::Area> LevelController::FieldArea() const {
    if (const PowderController* f = field.Get()) {
        return f->CheckArea();
    }
    return std::nullopt;
}

void LevelController::CheckData(ProblemSink& problems) {
    const SceneObject& root = GetSceneObject();
    const std::string here = problems.PathOf(root);

    const std::vector<Detonator*> detonators = root.GetComponentsInChildren<Detonator>(true);
    if (detonators.empty()) {
        problems.Add({here, TypeName(), "", "no Detonator: a level needs exactly one, its ignition point"});
    } else if (detonators.size() > 1) {
        std::string where;
        for (const Detonator* d : detonators) {
            where += (where.empty() ? "" : ", ") + problems.PathOf(d->GetSceneObject());
        }
        problems.Add({here, TypeName(), "",
                      std::to_string(detonators.size()) + " Detonators (" + where + "): a level needs exactly one"});
    } else if (!detonators.front()->GetSceneObject().ActiveInHierarchy()) {
        const std::string path = problems.PathOf(detonators.front()->GetSceneObject());
        problems.Add({path, detonators.front()->TypeName(), "",
                      "the Detonator on " + path + " is inactive: the level could not be lit"});
    }

    if (root.GetComponentInChildren<Rocket>(true) == nullptr) {
        problems.Add({here, TypeName(), "", "no Rocket: the level has no main trigger and could never be won"});
    }

    if (const std::optional<ProblemSink::Area>& area = problems.GetArea()) {
        std::vector<const SceneObject*> objects;
        AllObjects(root, objects);
        for (const SceneObject* object : objects) {
            const Vector3 p = object->GetTransform().Position();
            if (!area->Contains(p.x, p.z)) {
                const std::string path = problems.PathOf(*object);
                problems.Add(
                    {path, "", "position",
                     "object " + path + " at " + ProblemSink::Point(p.x, p.z) + " is outside " + area->Text()});
            }
        }
    }
}

void LevelController::OnDestroy() {
    // A trigger or area that outlives the level (one referenced from outside it) must not call into it.
    subscriptions.clear();
}

} // namespace powder
