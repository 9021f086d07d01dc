#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "mechanisms/Trigger.h"

namespace powder {

/// Two leaves that slide apart along their parent's X when the trigger reports true and back together when it
/// reports false. Each movement runs its whole distance over `openTime`, whatever the leaves were doing.
class Door : public Behaviour {
public:
    /// May be empty: the door then moves only on direct calls.
    Ref<Trigger> trigger;
    Ref<Transform> left;
    Ref<Transform> right;
    /// How far each leaf travels beyond its closed offset, in the leaves' parent space.
    float openDistance = 0;
    /// Each leaf's offset from the door's centre when closed.
    float closeDistance = 0;
    /// Seconds of one opening or closing movement.
    float openTime = 0;
    /// The running leaf movement, if any.
    Routine stateChangerCoroutine;
    /// Open or opening.
    bool isOpen = false;

    void Fields(FieldVisitor& v) override {
        v("trigger", trigger);
        v("left", left);
        v("right", right);
        v("openDistance", openDistance);
        v("closeDistance", closeDistance);
        v("openTime", openTime);
    }

    /// Opens or closes; a report of the state the door is already in or heading for does nothing.
    void ChangeState(bool open);

    void Start() override;
    void OnDestroy() override;

    /// Both leaves set.
    void CheckData(ProblemSink& problems) override;
    /// The wire from its trigger.
    void DrawDebug(DebugShapes& shapes) const override;
    /// Open or closed, whether a movement runs and how far it has got.
    void VisitState(StateVisitor& state) const override;

    /// "open" or "closed".
    std::string Status() const override { return isOpen ? "open" : "closed"; }

private:
    void PlaceLeaves(float offset);

    /// The running (or last) movement's progress, 0 to 1.
    float movement = 0;

    /// Keeps the door on its trigger from the first frame; goes with the door.
    Connection subscription;
};

} // namespace powder
