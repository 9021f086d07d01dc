#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "routines/Reference.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace powder {

/// Timed tweens of a transform's position, one position component, rotation and scale, run on the global
/// routine host, at most one per transform and kind: a new tween stops the one of its kind running on the same
/// transform. Public tweens interpolate linearly and step once per frame; each returns its routine's handle.
/// An optional curve (`std::nullopt` for none) eases the progress; optional actions may be empty.
class TransformUtils {
public:
    using Action = std::function<void()>;
    using Curve = std::optional<AnimationCurve>;

    enum class LerpType { Linear = 0, Spherical = 1 };
    /// The kind of property a tween drives.
    enum class CoroutineType { Position = 0, PositionX = 1, PositionY = 2, PositionZ = 3, Rotation = 4, Scale = 5 };

    /// The record of one started tween.
    class ActiveRoutine {
    public:
        Routine Coroutine;
        std::uint64_t TransformInstanceID = 0;
        TransformUtils::CoroutineType CoroutineType = TransformUtils::CoroutineType::Position;
    };

    /// Records of the tweens started; a record leaves when its tween is stopped through this toolkit, or, once
    /// its tween has ended, when the next tween starts.
    static std::vector<ActiveRoutine>& CurrentActiveRoutines();

    /// Stops the tween with that handle on that transform; a handle the toolkit does not know changes nothing.
    static void StopCoroutine(Transform& transform, Routine c);
    static void StopAllTransformCoroutines(Transform& transform);
    static void StopAllTransformCoroutines(Component& component);

    // --- World position ---------------------------------------------------------------------------------------

    static Routine MovePosition(Transform& t, Vector3 newPos, float time);
    static Routine MovePosition(Transform& t, Vector3 newPos, float time, Action callback);
    /// `multiplier` scales the speed at every step.
    static Routine MovePosition(Transform& t, Vector3 newPos, float time, Action callback, Reference<float> multiplier);
    static Routine MovePosition(Transform& t, Vector3 newPos, float time, Curve curve, Action callback);
    static Routine MovePosition(Transform& t, Vector3 newPos, float time, Curve curve);
    static Routine MovePosition(Behaviour& behaviour, Vector3 newPos, float time, Curve curve);
    static Routine MovePosition(Behaviour& behaviour, Vector3 newPos, float time);
    static Routine MoveLocalPosition(Transform& t, Vector3 newPos, float time);
    static Routine MoveLocalPosition(Transform& t, Vector3 newPos, float time, Curve curve);

    // --- One position component: the other two follow whatever else moves the transform ------------------------

    static Routine MovePositionX(Transform& t, float newX, float time);
    static Routine MovePositionX(Transform& t, float newX, float time, Curve curve);
    static Routine MovePositionX(Transform& t, float newX, float time, Action callback);
    static Routine MovePositionX(Transform& t, float newX, float time, Curve curve, Action callback);
    static Routine MovePositionX(Behaviour& behaviour, float newX, float time);
    static Routine MovePositionX(Behaviour& behaviour, float newX, float time, Curve curve);
    static Routine MovePositionY(Transform& t, float newY, float time, Curve curve);
    static Routine MovePositionY(Transform& t, float newY, float time, Curve curve, Action postExecute);
    static Routine MovePositionY(Behaviour& behaviour, float newY, float time, Curve curve, Action postExecute);
    static Routine MovePositionY(Behaviour& behaviour, float newY, float time, Action postExecute);
    static Routine MovePositionZ(Transform& t, float newZ, float time, Curve curve);
    static Routine MovePositionZ(Behaviour& behaviour, float newZ, float time, Curve curve);
    static Routine MovePositionZ(Behaviour& behaviour, float newZ, float time, Action callback);
    static Routine MovePositionZ(Transform& t, float newZ, float time, Action callback);
    static Routine MoveLocalPositionX(Transform& t, float newX, float time);
    static Routine MoveLocalPositionY(Transform& t, float newY, float time);
    static Routine MoveLocalPositionY(Transform& t, float newY, float time, Curve curve);
    static Routine MoveLocalPositionZ(Transform& t, float newZ, float time);

    // --- Rotation ---------------------------------------------------------------------------------------------

    static Routine MoveRotation(Transform& t, Quaternion newRot, float time);
    static Routine MoveRotation(Component& component, Quaternion newRot, float time);
    static Routine MoveRotation(Behaviour& behaviour, Quaternion newRot, float time);
    static Routine RotateLocal(Transform& t, Quaternion newRot, float time);
    /// Turns the transform about the world point `pos` around `axis` by exactly `angle` degrees over `time`
    /// seconds; an angle of 0 or below turns nothing, a time of 0 or below turns it all at once.
    static Routine RotateAround(Transform& t, Vector3 pos, Vector3 axis, float angle, float time);

    // --- Scale: unclamped, so an overshooting curve overshoots the scale --------------------------------------

    static Routine MoveScale(Transform& t, Vector3 scale, float time, Action postExecute);
    static Routine MoveScale(Transform& t, Vector3 scale, float time, Curve curve, Action postExecute);
    static Routine MoveScale(Component& component, Vector3 scale, float time, Action postExecute);
    static Routine MoveScale(Component& component, Vector3 scale, float time, Curve curve, Action postExecute);
    static Routine MoveScale(Component& component, float scale, float time, Action postExecute);

    // --- Bodies, built and not started ------------------------------------------------------------------------

    /// Moves the position (local or world) to `newPosition` over `time` seconds, stepping per frame or, with
    /// `isFixedUpdate`, per fixed step; ends exactly on `newPosition`, then runs `postExecute`.
    static RoutineBody MovePositionIEnumerator(Transform& objectTransform, bool local, Vector3 newPosition, float time,
                                               Reference<float> multiplier, LerpType lerpType, Curve curve,
                                               bool isFixedUpdate, Action postExecute);
    static RoutineBody MovePositionIEnumerator(Transform& objectTransform, Vector3 newPosition, float time,
                                               Curve curve);
    static RoutineBody MovePositionIEnumerator(Transform& objectTransform, Vector3 newPosition, float time,
                                               Action postExecute, Reference<float> multiplier);
    static RoutineBody MovePositionIEnumerator(Transform& objectTransform, Vector3 newPosition, float time,
                                               Action postExecute);
    static RoutineBody MovePositionIEnumerator(Transform& objectTransform, Vector3 newPosition, float time, Curve curve,
                                               Action postExecute);
    /// Scales the local scale towards `b`. A falling curve used to grow, or a rising one used to shrink, is
    /// mirrored (1 - curve(1 - p)). Stops quietly, without `postExecute`, when the transform is destroyed.
    static RoutineBody LerpScale(Transform& objectTransform, Vector3 b, float time, Curve curve, Action postExecute);
    /// Turns the rotation (local or world) to `newRotation` over `time` seconds; ends exactly on it.
    static RoutineBody LerpRotation(Transform& objectTransform, bool local, Quaternion newRotation, float time,
                                    LerpType lerpType, Curve curve, Reference<float> floatMultiplier);

    // --- Immediate setters ------------------------------------------------------------------------------------

    static void SetParent(Component& component, Transform* parent, bool worldPositionStays);
    static void SetScaleX(Transform& t, float value);
    static void SetScaleY(Transform& t, float value);
    static void SetScaleZ(Transform& t, float value);
    static void SetPositionX(Transform& t, float value);
    static void SetPositionY(Transform& t, float value);
    static void SetPositionZ(Transform& t, float value);
    static void SetLocalPositionX(Transform& t, float value);
    static void SetLocalPositionY(Transform& t, float value);
    static void SetLocalPositionZ(Transform& t, float value);

private:
    static Routine StartActiveCoroutine(Transform& transform, RoutineBody body, CoroutineType type);
    static void StopActiveCoroutines(std::uint64_t instanceID, CoroutineType type);
    /// The component body: moves component `index` (0, 1, 2 for X, Y, Z) of the position to `newValue`.
    static RoutineBody MovePositionElement(Transform& objectTransform, bool local, int index, float newValue,
                                           float time, LerpType lerpType, Curve curve, bool isFixedUpdate,
                                           Action postExecute);
    /// Starts the component body as a tween of the component's kind.
    static Routine MoveElement(Transform& t, bool local, int index, float newValue, float time, Curve curve,
                               Action postExecute);
    static RoutineBody RotateAroundRoutine(Transform& tr, Vector3 pos, Vector3 axis, float angle, float time);
};

} // namespace powder
