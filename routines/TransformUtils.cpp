#include "routines/TransformUtils.h"

#include "engine/core/EngineLocal.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/runtime/Engine.h"
#include "routines/CoroutineUtils.h"

#include <stdexcept>

namespace powder {

namespace {

using LerpType = TransformUtils::LerpType;
using Curve = TransformUtils::Curve;
using Action = TransformUtils::Action;

// Both named types return from the switch, so the throw is reached only by a value cast from
// outside the enum. It surfaces at a tween's first interpolated step, not when the tween is built.
Vector3 Interpolate(LerpType lerpType, Vector3 a, Vector3 b, float p) {
    switch (lerpType) {
    case LerpType::Linear:
        return Vector3::Lerp(a, b, p);
    case LerpType::Spherical:
        return Vector3::Slerp(a, b, p);
    }
    throw std::out_of_range("lerpType: not a lerp type");
}

// The rotation twin of the function above, under the same rule for unknown types.
Quaternion Interpolate(LerpType lerpType, Quaternion a, Quaternion b, float p) {
    switch (lerpType) {
    case LerpType::Linear:
        return Quaternion::Lerp(a, b, p);
    case LerpType::Spherical:
        return Quaternion::Slerp(a, b, p);
    }
    throw std::out_of_range("lerpType: not a lerp type");
}

// Reading and writing must use the same space: a tween passes one flag to both this and
// SetPosition for its whole run.
Vector3 GetPosition(const Transform& t, bool local) {
    return local ? t.LocalPosition() : t.Position();
}

void SetPosition(Transform& t, bool local, Vector3 value) {
    if (local) {
        t.SetLocalPosition(value);
    } else {
        t.SetPosition(value);
    }
}

/// The tweened transform, or null (with an error) once it has been destroyed under a running tween.
Transform* Alive(const Ref<Transform>& target) {
    // The returned pointer is good only until the next co_yield, so bodies call this again after
    // each wait.
    Transform* t = target.Get();
    if (t == nullptr) {
        Log::Error("Transform tween stopped: its transform has been destroyed");
    }
    return t;
}

/// The elapsed time after one more step, and the progress it makes.
float Advance(float elapsed, float time, const Reference<float>& multiplier) {
    // An empty multiplier counts as 1, and a value of 0 holds the tween where it is. With time 1,
    // elapsed 0.9 and a frame of 0.2 s the result is 1, not 1.1.
    return Mathf::Min(time, elapsed + Time::DeltaTime() * (multiplier ? multiplier.Value() : 1.0f));
}

// The time must be above 0, which the callers ensure by handling other values first. The curve
// receives progress from elapsed time and may return a value outside 0 to 1.
float Progress(float elapsed, float time, const Curve& curve) {
    const float p = elapsed / time;
    return curve ? curve->Evaluate(p) : p;
}

// A default wait instruction resumes the body in the next frame.
WaitInstruction StepWait(bool isFixedUpdate) {
    return isFixedUpdate ? WaitForFixedUpdate() : WaitInstruction();
}

// The start position is read at the first step, not when the body is built, so a tween begins from
// wherever the transform is by then. If the transform is destroyed, the body ends without running
// postExecute.
RoutineBody PositionBody(Ref<Transform> target, bool local, Vector3 newPosition, float time,
                         Reference<float> multiplier, LerpType lerpType, Curve curve, bool isFixedUpdate,
                         Action postExecute) {
    Transform* t = Alive(target);
    if (t == nullptr) {
        co_return;
    }
    // Handled apart because progress divides by time. The jump and postExecute both happen inside
    // the start call.
    if (time <= 0) {
        SetPosition(*t, local, newPosition);
        if (postExecute) {
            postExecute();
        }
        co_return;
    }
    const Vector3 initial = GetPosition(*t, local);
    float elapsed = 0;
    // The first pass runs inside the start call, so the transform moves in that frame already.
    // With time 1 and frames of 0.4 s, elapsed goes 0.4, 0.8, 1.0: three interpolated writes, then
    // the exact end one step later.
    while (elapsed < time) {
        elapsed = Advance(elapsed, time, multiplier);
        const float p = Progress(elapsed, time, curve);
        // Fetched again on every pass, since the pointer from before the wait may be dead.
        if ((t = Alive(target)) == nullptr) {
            co_return;
        }
        // Computed from the fixed start, so whatever else moved the transform since the last step
        // is overwritten.
        SetPosition(*t, local, Interpolate(lerpType, initial, newPosition, p));
        co_yield StepWait(isFixedUpdate);
    }
    // The last pass also waited, so the transform may have gone since its final interpolated
    // write.
    if ((t = Alive(target)) == nullptr) {
        co_return;
    }
    // Written outright, so the tween ends on the target even when the curve does not end at 1.
    SetPosition(*t, local, newPosition);
    if (postExecute) {
        postExecute();
    }
}

// Tweens one component, 0 for x, 1 for y and 2 for z, and leaves the others to whoever moves them.
// This lets tweens of different components run side by side on one transform.
RoutineBody ElementBody(Ref<Transform> target, bool local, int index, float newValue, float time, LerpType lerpType,
                        Curve curve, bool isFixedUpdate, Action postExecute) {
    // An index outside 0 to 2 ends the body with no movement and no postExecute.
    if (index < 0 || index > 2) {
        co_return;
    }
    Transform* t = Alive(target);
    if (t == nullptr) {
        co_return;
    }
    if (time <= 0) {
        // Reads the whole vector and writes it back with one component changed, so the other two
        // keep their present values.
        Vector3 position = GetPosition(*t, local);
        position[index] = newValue;
        SetPosition(*t, local, position);
        if (postExecute) {
            postExecute();
        }
        co_return;
    }
    const float initial = GetPosition(*t, local)[index];
    float elapsed = 0;
    while (elapsed < time) {
        // This kind of tween takes no multiplier, so an empty one is passed and time runs at
        // normal speed.
        elapsed = Advance(elapsed, time, Reference<float>());
        const float p = Progress(elapsed, time, curve);
        if ((t = Alive(target)) == nullptr) {
            co_return;
        }
        // Built from the position now, so the other two components follow whatever else moves the transform.
        Vector3 from = GetPosition(*t, local);
        // The ends differ in one component only. With the position now at (4, 7, 0), index 0,
        // initial 2 and target 10, they are (2, 7, 0) and (10, 7, 0), so linear progress 0.5 gives
        // (6, 7, 0).
        Vector3 to = from;
        from[index] = initial;
        to[index] = newValue;
        SetPosition(*t, local, Interpolate(lerpType, from, to, p));
        co_yield StepWait(isFixedUpdate);
    }
    // No closing write here, unlike the whole-position tween: the component stays where the last
    // step put it, so a curve's end value decides the resting place. The transform is not looked
    // up again, so postExecute runs even if it was destroyed during the last wait.
    if (postExecute) {
        postExecute();
    }
}

// Works like PositionBody, but steps by the frame only and has no end action.
RoutineBody RotationBody(Ref<Transform> target, bool local, Quaternion newRotation, float time, LerpType lerpType,
                         Curve curve, Reference<float> multiplier) {
    Transform* t = Alive(target);
    if (t == nullptr) {
        co_return;
    }
    // Shared by the immediate, stepping and closing writes, so that they all use the same space.
    auto set = [local](Transform& tr, Quaternion q) {
        if (local) {
            tr.SetLocalRotation(q);
        } else {
            tr.SetRotation(q);
        }
    };
    if (time <= 0) {
        set(*t, newRotation);
        co_return;
    }
    // Kept for the whole run. Interpolating from the current rotation instead would make each step
    // start from the result of the last.
    const Quaternion initial = local ? t->LocalRotation() : t->Rotation();
    float elapsed = 0;
    while (elapsed < time) {
        elapsed = Advance(elapsed, time, multiplier);
        const float p = Progress(elapsed, time, curve);
        if ((t = Alive(target)) == nullptr) {
            co_return;
        }
        set(*t, Interpolate(lerpType, initial, newRotation, p));
        co_yield nullptr;
    }
    // The loop's final wait may have outlived the transform, so it is fetched once more before the
    // exact end is written.
    if ((t = Alive(target)) == nullptr) {
        co_return;
    }
    set(*t, newRotation);
}

// Tells whether the curve's end values and the scale's length run in opposite directions, such as
// a rising curve on a shrinking scale. If either has equal ends the answer is false.
bool MirrorsCurve(const Curve& curve, Vector3 a, Vector3 b) {
    // The empty test must come first, since front and back need at least one key.
    if (!curve || curve->keys().empty()) {
        return false;
    }
    const float first = curve->keys().front().value;
    const float last = curve->keys().back().value;
    // Lengths reduce each scale to one number: (1, 1, 1) gives about 1.73 and (2, 2, 2) about
    // 3.46, which counts as growing. Signs are lost, so -1 and 1 on an axis weigh the same.
    const float from = a.magnitude();
    const float to = b.magnitude();
    return (first > last && from < to) || (first < last && from > to);
}

// Looks its transform up directly rather than through Alive, so a destroyed target ends this tween
// without an error in the log.
RoutineBody ScaleBody(Ref<Transform> target, Vector3 b, float time, Curve curve, Action postExecute) {
    Transform* t = target.Get();
    if (t == nullptr) {
        co_return;
    }
    const Vector3 a = t->LocalScale();
    if (time <= 0) {
        // No time to scale over: the scale goes to its end at once.
        t->SetLocalScale(b);
        if (postExecute) {
            postExecute();
        }
        co_return;
    }
    // Decided once from the two end scales, so the direction cannot flip while the scale changes.
    const bool mirrored = MirrorsCurve(curve, a, b);
    float elapsed = 0;
    while (elapsed < time) {
        elapsed = Mathf::Min(time, elapsed + Time::DeltaTime());
        float v = elapsed / time;
        if (curve) {
            // Mirroring turns the curve half a turn about (0.5, 0.5). For a rising curve of v
            // squared on a shrinking scale, v = 0.25 gives 1 - 0.75 * 0.75 = 0.4375 instead of
            // 0.0625: the slow start becomes a slow end, while 0 and 1 stay in place.
            v = mirrored ? 1.0f - curve->Evaluate(1.0f - v) : curve->Evaluate(v);
        }
        if ((t = target.Get()) == nullptr) {
            co_return;
        }
        // Unclamped so that a curve can overshoot: from scale 1 to 2, a curve value of 1.2 gives
        // 2.2.
        t->SetLocalScale(Vector3::LerpUnclamped(a, b, v));
        co_yield nullptr;
    }
    // The scale is not written again here, so it rests at the curve's last value, which need not
    // be b.
    if (postExecute) {
        postExecute();
    }
}

// Turns in increments rather than from a stored start pose, so movement from elsewhere during the
// tween is kept and added to.
RoutineBody TurnAroundBody(Ref<Transform> target, Vector3 pos, Vector3 axis, float angle, float time) {
    // Only positive angles turn; to go the other way, the axis has to be reversed.
    if (angle <= 0) {
        co_return;
    }
    Transform* t = Alive(target);
    if (t == nullptr) {
        co_return;
    }
    if (time <= 0) {
        t->RotateAround(pos, axis, angle);
        co_return;
    }
    // Degrees and seconds make a steady speed: an angle of 90 over 2 s turns 45 per second, or
    // 22.5 in a frame of 0.5 s.
    const float rate = angle / time;
    float turned = 0;
    while (turned < angle) {
        // Capped at the full angle, so a long last frame does not turn too far.
        const float next = Mathf::Min(angle, turned + rate * Time::DeltaTime());
        if ((t = Alive(target)) == nullptr) {
            co_return;
        }
        // Only the difference is applied, because RotateAround adds to the present pose. The
        // differences sum to the whole angle.
        t->RotateAround(pos, axis, next - turned);
        turned = next;
        co_yield nullptr;
    }
}

} // namespace

// --- Bookkeeping ----------------------------------------------------------------------------------------------

std::vector<TransformUtils::ActiveRoutine>& TransformUtils::CurrentActiveRoutines() {
    // Each engine keeps its own: tweens of one engine's transforms mean nothing to the next.
    static EngineLocal<std::vector<ActiveRoutine>> currentActiveRoutines;
    return currentActiveRoutines.Get();
}

// The body must be unstarted. Its first step runs inside the start call, so it reads its initial
// pose only after the earlier tween has been stopped.
Routine TransformUtils::StartActiveCoroutine(Transform& transform, RoutineBody body, CoroutineType type) {
    // Comes before the start: were the new record already in the list, this call would stop the
    // new tween as well.
    StopActiveCoroutines(transform.GetInstanceID(), type);
    const Routine handle = CoroutineUtils::StartCoroutine(std::move(body));
    // A tween that ended within its start is recorded too; its handle reads as null, and the next
    // StopActiveCoroutines drops the record.
    CurrentActiveRoutines().push_back(ActiveRoutine{handle, transform.GetInstanceID(), type});
    return handle;
}

// Also serves as the cleanup of the list, dropping ended records of every transform and not just
// of this one.
void TransformUtils::StopActiveCoroutines(std::uint64_t instanceID, CoroutineType type) {
    // A snapshot: stopping a tween frees its body, whose end action's captures may start other tweens.
    const std::vector<ActiveRoutine> snapshot = CurrentActiveRoutines();
    std::vector<ActiveRoutine> kept;
    std::vector<Routine> toStop;
    for (const ActiveRoutine& record : snapshot) {
        // An ended tween's handle reads as null: its record goes too.
        if (!record.Coroutine) {
            continue;
        }
        // Both must match. With records for A position, A rotation and B position, stopping A's
        // position keeps the other two.
        if (record.TransformInstanceID == instanceID && record.CoroutineType == type) {
            toStop.push_back(record.Coroutine);
            continue;
        }
        kept.push_back(record);
    }
    // The list is replaced before anything is stopped, so a tween started during the stops adds
    // its record to the new list and is not lost.
    CurrentActiveRoutines() = std::move(kept);
    for (const Routine& routine : toStop) {
        CoroutineUtils::StopCoroutine(routine);
    }
}

// Acts only on a handle recorded for this very transform; another transform's handle, or one
// started outside this class, is ignored.
void TransformUtils::StopCoroutine(Transform& transform, Routine c) {
    std::vector<ActiveRoutine>& records = CurrentActiveRoutines();
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (it->Coroutine == c && it->TransformInstanceID == transform.GetInstanceID()) {
            // Erased before the stop, since stopping may change the list and leave the iterator
            // invalid; for the same reason the function returns right after.
            records.erase(it);
            CoroutineUtils::StopCoroutine(c);
            return;
        }
    }
}

// Stops tweens of every kind on the transform, ending each where it stands. Their end actions are
// not run, as the bodies never reach them.
void TransformUtils::StopAllTransformCoroutines(Transform& transform) {
    std::vector<ActiveRoutine>& records = CurrentActiveRoutines();
    std::vector<Routine> toStop;
    // The records are taken out first and the routines stopped afterwards, so the list is not
    // changed while it is being walked.
    std::erase_if(records, [&](const ActiveRoutine& record) {
        if (record.TransformInstanceID != transform.GetInstanceID()) {
            return false;
        }
        toStop.push_back(record.Coroutine);
        return true;
    });
    for (const Routine& routine : toStop) {
        // Handles of ended tweens may be among these; Stop skips those that read as null.
        CoroutineUtils::Stop(routine);
    }
}

void TransformUtils::StopAllTransformCoroutines(Component& component) {
    StopAllTransformCoroutines(component.GetTransform());
}

// --- Bodies ---------------------------------------------------------------------------------------------------

RoutineBody TransformUtils::MovePositionIEnumerator(Transform& objectTransform, bool local, Vector3 newPosition,
                                                    float time, Reference<float> multiplier, LerpType lerpType,
                                                    Curve curve, bool isFixedUpdate, Action postExecute) {
    // The transform is wrapped in a Ref here, so the body never holds the caller's plain reference
    // across a wait.
    return PositionBody(Ref<Transform>(&objectTransform), local, newPosition, time, std::move(multiplier), lerpType,
                        std::move(curve), isFixedUpdate, std::move(postExecute));
}

// This and the following overloads fix the common choices: world space, linear interpolation and
// frame steps.
RoutineBody TransformUtils::MovePositionIEnumerator(Transform& objectTransform, Vector3 newPosition, float time,
                                                    Curve curve) {
    return MovePositionIEnumerator(objectTransform, false, newPosition, time, {}, LerpType::Linear, std::move(curve),
                                   false, nullptr);
}

RoutineBody TransformUtils::MovePositionIEnumerator(Transform& objectTransform, Vector3 newPosition, float time,
                                                    Action postExecute, Reference<float> multiplier) {
    return MovePositionIEnumerator(objectTransform, false, newPosition, time, std::move(multiplier), LerpType::Linear,
                                   std::nullopt, false, std::move(postExecute));
}

RoutineBody TransformUtils::MovePositionIEnumerator(Transform& objectTransform, Vector3 newPosition, float time,
                                                    Action postExecute) {
    return MovePositionIEnumerator(objectTransform, false, newPosition, time, {}, LerpType::Linear, std::nullopt, false,
                                   std::move(postExecute));
}

RoutineBody TransformUtils::MovePositionIEnumerator(Transform& objectTransform, Vector3 newPosition, float time,
                                                    Curve curve, Action postExecute) {
    return MovePositionIEnumerator(objectTransform, false, newPosition, time, {}, LerpType::Linear, std::move(curve),
                                   false, std::move(postExecute));
}

RoutineBody TransformUtils::MovePositionElement(Transform& objectTransform, bool local, int index, float newValue,
                                                float time, LerpType lerpType, Curve curve, bool isFixedUpdate,
                                                Action postExecute) {
    // The index is not checked here but in the body's first step.
    return ElementBody(Ref<Transform>(&objectTransform), local, index, newValue, time, lerpType, std::move(curve),
                       isFixedUpdate, std::move(postExecute));
}

RoutineBody TransformUtils::LerpScale(Transform& objectTransform, Vector3 b, float time, Curve curve,
                                      Action postExecute) {
    return ScaleBody(Ref<Transform>(&objectTransform), b, time, std::move(curve), std::move(postExecute));
}

RoutineBody TransformUtils::LerpRotation(Transform& objectTransform, bool local, Quaternion newRotation, float time,
                                         LerpType lerpType, Curve curve, Reference<float> floatMultiplier) {
    return RotationBody(Ref<Transform>(&objectTransform), local, newRotation, time, lerpType, std::move(curve),
                        std::move(floatMultiplier));
}

RoutineBody TransformUtils::RotateAroundRoutine(Transform& tr, Vector3 pos, Vector3 axis, float angle, float time) {
    return TurnAroundBody(Ref<Transform>(&tr), pos, axis, angle, time);
}

// --- Position tweens ------------------------------------------------------------------------------------------

Routine TransformUtils::MovePosition(Transform& t, Vector3 newPos, float time) {
    // The null argument becomes an empty Action and so picks the callback overload; an empty curve
    // would pick the curve overload.
    return StartActiveCoroutine(t, MovePositionIEnumerator(t, newPos, time, nullptr), CoroutineType::Position);
}

Routine TransformUtils::MovePosition(Transform& t, Vector3 newPos, float time, Action callback) {
    return StartActiveCoroutine(t, MovePositionIEnumerator(t, newPos, time, std::move(callback)),
                                CoroutineType::Position);
}

Routine TransformUtils::MovePosition(Transform& t, Vector3 newPos, float time, Action callback,
                                     Reference<float> multiplier) {
    return StartActiveCoroutine(t, MovePositionIEnumerator(t, newPos, time, std::move(callback), std::move(multiplier)),
                                CoroutineType::Position);
}

Routine TransformUtils::MovePosition(Transform& t, Vector3 newPos, float time, Curve curve, Action callback) {
    return StartActiveCoroutine(t, MovePositionIEnumerator(t, newPos, time, std::move(curve), std::move(callback)),
                                CoroutineType::Position);
}

Routine TransformUtils::MovePosition(Transform& t, Vector3 newPos, float time, Curve curve) {
    return StartActiveCoroutine(t, MovePositionIEnumerator(t, newPos, time, std::move(curve)), CoroutineType::Position);
}

// Tweens are recorded by transform, so one started through a behaviour and one started on its
// transform replace each other.
Routine TransformUtils::MovePosition(Behaviour& behaviour, Vector3 newPos, float time, Curve curve) {
    return MovePosition(behaviour.GetTransform(), newPos, time, std::move(curve));
}

Routine TransformUtils::MovePosition(Behaviour& behaviour, Vector3 newPos, float time) {
    return MovePosition(behaviour.GetTransform(), newPos, time);
}

Routine TransformUtils::MoveLocalPosition(Transform& t, Vector3 newPos, float time) {
    return MoveLocalPosition(t, newPos, time, std::nullopt);
}

// Shares the Position kind with the world-space moves, so a local move stops a running world move
// of the same transform, and the reverse.
Routine TransformUtils::MoveLocalPosition(Transform& t, Vector3 newPos, float time, Curve curve) {
    return StartActiveCoroutine(
        t, MovePositionIEnumerator(t, true, newPos, time, {}, LerpType::Linear, std::move(curve), false, nullptr),
        CoroutineType::Position);
}

// --- Component tweens -----------------------------------------------------------------------------------------

namespace {

// Counts on the component kinds following PositionX in index order, so that index 2 gives the kind
// for z.
TransformUtils::CoroutineType ComponentType(int index) {
    return static_cast<TransformUtils::CoroutineType>(static_cast<int>(TransformUtils::CoroutineType::PositionX) +
                                                      index);
}

} // namespace

// The space is not part of the kind: a local x tween replaces a world x tween. A whole-position
// tween has a kind of its own and is not stopped by this; when both run, they write the same
// component in turn.
Routine TransformUtils::MoveElement(Transform& t, bool local, int index, float newValue, float time, Curve curve,
                                    Action postExecute) {
    return StartActiveCoroutine(t,
                                MovePositionElement(t, local, index, newValue, time, LerpType::Linear, std::move(curve),
                                                    false, std::move(postExecute)),
                                ComponentType(index));
}

// Components are passed on by number from here down: 0 is x, 1 is y and 2 is z.
Routine TransformUtils::MovePositionX(Transform& t, float newX, float time) {
    return MoveElement(t, false, 0, newX, time, std::nullopt, nullptr);
}

Routine TransformUtils::MovePositionX(Transform& t, float newX, float time, Curve curve) {
    return MoveElement(t, false, 0, newX, time, std::move(curve), nullptr);
}

Routine TransformUtils::MovePositionX(Transform& t, float newX, float time, Action callback) {
    return MoveElement(t, false, 0, newX, time, std::nullopt, std::move(callback));
}

Routine TransformUtils::MovePositionX(Transform& t, float newX, float time, Curve curve, Action callback) {
    return MoveElement(t, false, 0, newX, time, std::move(curve), std::move(callback));
}

Routine TransformUtils::MovePositionX(Behaviour& behaviour, float newX, float time) {
    return MovePositionX(behaviour.GetTransform(), newX, time);
}

Routine TransformUtils::MovePositionX(Behaviour& behaviour, float newX, float time, Curve curve) {
    return MovePositionX(behaviour.GetTransform(), newX, time, std::move(curve));
}

Routine TransformUtils::MovePositionY(Transform& t, float newY, float time, Curve curve) {
    return MoveElement(t, false, 1, newY, time, std::move(curve), nullptr);
}

Routine TransformUtils::MovePositionY(Transform& t, float newY, float time, Curve curve, Action postExecute) {
    return MoveElement(t, false, 1, newY, time, std::move(curve), std::move(postExecute));
}

Routine TransformUtils::MovePositionY(Behaviour& behaviour, float newY, float time, Curve curve, Action postExecute) {
    return MovePositionY(behaviour.GetTransform(), newY, time, std::move(curve), std::move(postExecute));
}

Routine TransformUtils::MovePositionY(Behaviour& behaviour, float newY, float time, Action postExecute) {
    return MovePositionY(behaviour.GetTransform(), newY, time, std::nullopt, std::move(postExecute));
}

Routine TransformUtils::MovePositionZ(Transform& t, float newZ, float time, Curve curve) {
    return MoveElement(t, false, 2, newZ, time, std::move(curve), nullptr);
}

Routine TransformUtils::MovePositionZ(Behaviour& behaviour, float newZ, float time, Curve curve) {
    return MovePositionZ(behaviour.GetTransform(), newZ, time, std::move(curve));
}

Routine TransformUtils::MovePositionZ(Behaviour& behaviour, float newZ, float time, Action callback) {
    return MovePositionZ(behaviour.GetTransform(), newZ, time, std::move(callback));
}

Routine TransformUtils::MovePositionZ(Transform& t, float newZ, float time, Action callback) {
    return MoveElement(t, false, 2, newZ, time, std::nullopt, std::move(callback));
}

// The local variants differ from the world ones only in the flag, which makes the body read and
// write the position relative to the parent.
Routine TransformUtils::MoveLocalPositionX(Transform& t, float newX, float time) {
    return MoveElement(t, true, 0, newX, time, std::nullopt, nullptr);
}

Routine TransformUtils::MoveLocalPositionY(Transform& t, float newY, float time) {
    return MoveElement(t, true, 1, newY, time, std::nullopt, nullptr);
}

Routine TransformUtils::MoveLocalPositionY(Transform& t, float newY, float time, Curve curve) {
    return MoveElement(t, true, 1, newY, time, std::move(curve), nullptr);
}

Routine TransformUtils::MoveLocalPositionZ(Transform& t, float newZ, float time) {
    return MoveElement(t, true, 2, newZ, time, std::nullopt, nullptr);
}

// --- Rotation tweens ------------------------------------------------------------------------------------------

Routine TransformUtils::MoveRotation(Transform& t, Quaternion newRot, float time) {
    // The empty last argument is the multiplier, so the turn runs at normal speed.
    return StartActiveCoroutine(t, LerpRotation(t, false, newRot, time, LerpType::Linear, std::nullopt, {}),
                                CoroutineType::Rotation);
}

Routine TransformUtils::MoveRotation(Component& component, Quaternion newRot, float time) {
    return MoveRotation(component.GetTransform(), newRot, time);
}

Routine TransformUtils::MoveRotation(Behaviour& behaviour, Quaternion newRot, float time) {
    return MoveRotation(behaviour.GetTransform(), newRot, time);
}

// Recorded under the same kind as MoveRotation, so local and world turns replace each other.
Routine TransformUtils::RotateLocal(Transform& t, Quaternion newRot, float time) {
    return StartActiveCoroutine(t, LerpRotation(t, true, newRot, time, LerpType::Linear, std::nullopt, {}),
                                CoroutineType::Rotation);
}

Routine TransformUtils::RotateAround(Transform& t, Vector3 pos, Vector3 axis, float angle, float time) {
    // Recorded as a rotation although turning about a point also moves the transform, so it
    // replaces a running turn but not a running position tween.
    return StartActiveCoroutine(t, RotateAroundRoutine(t, pos, axis, angle, time), CoroutineType::Rotation);
}

// --- Scale tweens ---------------------------------------------------------------------------------------------

Routine TransformUtils::MoveScale(Transform& t, Vector3 scale, float time, Action postExecute) {
    return MoveScale(t, scale, time, std::nullopt, std::move(postExecute));
}

Routine TransformUtils::MoveScale(Transform& t, Vector3 scale, float time, Curve curve, Action postExecute) {
    // Only the local scale is tweened; the parent's scale still applies on top of it.
    return StartActiveCoroutine(t, LerpScale(t, scale, time, std::move(curve), std::move(postExecute)),
                                CoroutineType::Scale);
}

Routine TransformUtils::MoveScale(Component& component, Vector3 scale, float time, Action postExecute) {
    return MoveScale(component.GetTransform(), scale, time, std::move(postExecute));
}

Routine TransformUtils::MoveScale(Component& component, Vector3 scale, float time, Curve curve, Action postExecute) {
    return MoveScale(component.GetTransform(), scale, time, std::move(curve), std::move(postExecute));
}

Routine TransformUtils::MoveScale(Component& component, float scale, float time, Action postExecute) {
    // One number serves all three axes, so an uneven scale becomes even by the end of the tween.
    return MoveScale(component.GetTransform(), Vector3(scale, scale, scale), time, std::move(postExecute));
}

// --- Immediate setters ----------------------------------------------------------------------------------------

void TransformUtils::SetParent(Component& component, Transform* parent, bool worldPositionStays) {
    component.GetTransform().SetParent(parent, worldPositionStays);
}

namespace {

// Copies the vector, changes one entry and writes it back: (1, 2, 3) with index 0 and value 9
// becomes (9, 2, 3).
void SetLocalScaleComponent(Transform& t, int index, float value) {
    Vector3 v = t.LocalScale();
    v[index] = value;
    t.SetLocalScale(v);
}

// Reads and writes in the same space, so the two untouched components go back as they were read.
void SetPositionComponent(Transform& t, bool local, int index, float value) {
    Vector3 v = GetPosition(t, local);
    v[index] = value;
    SetPosition(t, local, v);
}

} // namespace

// The setters do not stop tweens: a running scale tween overwrites this value at its next step.
void TransformUtils::SetScaleX(Transform& t, float value) {
    SetLocalScaleComponent(t, 0, value);
}
void TransformUtils::SetScaleY(Transform& t, float value) {
    SetLocalScaleComponent(t, 1, value);
}
void TransformUtils::SetScaleZ(Transform& t, float value) {
    SetLocalScaleComponent(t, 2, value);
}
// A running whole-position tween overwrites this at its next step, while a y or z tween leaves x
// alone because it reads the position afresh each time.
void TransformUtils::SetPositionX(Transform& t, float value) {
    SetPositionComponent(t, false, 0, value);
}
void TransformUtils::SetPositionY(Transform& t, float value) {
    SetPositionComponent(t, false, 1, value);
}
void TransformUtils::SetPositionZ(Transform& t, float value) {
    SetPositionComponent(t, false, 2, value);
}
// Sets the value relative to the parent, so the world x may end up different.
void TransformUtils::SetLocalPositionX(Transform& t, float value) {
    SetPositionComponent(t, true, 0, value);
}
void TransformUtils::SetLocalPositionY(Transform& t, float value) {
    SetPositionComponent(t, true, 1, value);
}
void TransformUtils::SetLocalPositionZ(Transform& t, float value) {
    SetPositionComponent(t, true, 2, value);
}

} // namespace powder
