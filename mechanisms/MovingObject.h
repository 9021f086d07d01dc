#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/scene/Behaviour.h"
#include "mechanisms/MovementIntermediary.h"
#include "mechanisms/Trigger.h"

#include <vector>

namespace powder {

/// Moves a body along a path of points over `time` seconds, once, in a loop or back and forth, eased by
/// `moveCurve`. One trigger switches the motion on and off, another sets its direction.
class MovingObject : public Behaviour {
public:
    enum class MovementType { Once = 0, Loop = 1, PingPong = 2 };
    friend constexpr EnumValues ValuesOf(MovementType) { return {0, 2}; }

    Ref<MovementIntermediary> movementIntermediary;
    MovementType movementType = MovementType::Once;
    std::vector<Ref<Transform>> points;
    AnimationCurve moveCurve = AnimationCurve::Default();
    /// Seconds for one pass over the path; must be positive.
    float time = 0;
    /// Initial progress along the path, 0..1.
    float startPosition = 0;
    bool moveOnStart = true;
    Ref<Trigger> moveTrigger;
    /// True runs backwards.
    bool inverse = false;
    Ref<Trigger> inverseTrigger;
    /// Editor preview only.
    bool updateOnEditor = false;

    bool isMoving = false;
    /// Elapsed motion time in seconds; not wrapped by `Loop` and `PingPong`.
    float moveTime = 0;

    void Fields(FieldVisitor& v) override {
        v("movementIntermediary", movementIntermediary);
        v("movementType", movementType);
        v("points", points);
        v("moveCurve", moveCurve);
        v("time", time);
        v("startPosition", startPosition);
        v("moveOnStart", moveOnStart);
        v("moveTrigger", moveTrigger);
        v("inverse", inverse);
        v("inverseTrigger", inverseTrigger);
        v("updateOnEditor", updateOnEditor);
    }

    void StartMove() { isMoving = true; }
    void Play() { isMoving = true; }
    void Stop() { isMoving = false; }
    /// Back to the start of the path in time; the body stays where it is until the next step.
    void ResetMove() { moveTime = 0; }

    void UpdateMove(float deltaTime);
    /// Places the body at progress `delta` of the whole path; at exactly 1 it is left where it is.
    void MovePositionWithDelta(float delta);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// What it moves set, a path of at least two points and a positive time.
    void CheckData(ProblemSink& problems) override;
    /// Whether it runs, which way, and how long it has run.
    void VisitState(StateVisitor& state) const override;
    /// The wires from its triggers and its path.
    void DrawDebug(DebugShapes& shapes) const override;
    /// "moving", "stopped", or "arrived" at the end of a pass made once.
    std::string Status() const override {
        const bool done = movementType == MovementType::Once && (inverse ? moveTime <= 0 : moveTime >= time);
        return !isMoving ? "stopped" : done ? "arrived" : "moving";
    }

private:
    void MoveTriggerAction(bool active) { isMoving = active; }
    void InverseTriggerAction(bool active) { inverse = active; }

    /// Keep the mover on its triggers; they go with the mover.
    Connection moveSubscription;
    Connection inverseSubscription;
};

} // namespace powder
