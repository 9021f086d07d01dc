#pragma once

#include "engine/core/EngineLocal.h"
#include "engine/math/AnimationCurve.h"
#include "engine/routines/Routine.h"
#include "engine/scene/SceneObject.h"
#include "routines/CoroutineHandler.h"
#include "routines/Reference.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>

namespace powder {

/// Builds routine bodies (delays, value tweens, loops) and starts and stops them on the one `CoroutineHandler`.
/// Every building operation returns a fresh body that has not run; nothing happens until it is started. Actions
/// that an operation calls optional are skipped when empty; the others must be set.
class CoroutineUtils {
public:
    using Action = std::function<void()>;
    using FloatAction = std::function<void(float)>;
    using BoolFunc = std::function<bool()>;
    using FloatPredicate = std::function<bool(float)>;

    /// Whether value tweens (`LerpFloat01`) step with the fixed physics step instead of the frame; read at every
    /// step, so a change reaches the next step of every running tween.
    static inline EngineLocal<bool> useFixedUpdate{false};

    /// The host: the cached one while it exists, else the first in the running scene, else a new one.
    static powder::CoroutineHandler& CoroutineHandler();
    /// The cached host while it exists, without looking for or making one: what stopping needs.
    static powder::CoroutineHandler* ExistingHandler() { return coroutineHandler->Get(); }

    // --- Start and stop ---------------------------------------------------------------------------------------

    /// Starts the body on the host; its first step runs before this returns.
    static Routine Start(RoutineBody ieEnumerator);
    static Routine StartCoroutine(RoutineBody ieEnumerator);
    /// Starts the body, then a second routine that runs `after` once the first has ended; returns the second.
    static Routine Start(RoutineBody ieEnumerator, Action after);
    /// Stops a routine of the host; a null (or ended) handle is ignored.
    static void Stop(Routine routine);
    /// The same as `Stop`: stopping a routine that is not running does nothing.
    static void StopCoroutine(Routine routine);
    /// Stops the referenced routine on `behaviour` (not on the host) if it is set, and clears the reference.
    static void StopCoroutineIfRunning(Behaviour& behaviour, Routine* routine);
    static void StopCoroutineIfRunning(Behaviour& behaviour, Routine routine);

    // --- Waiting, then acting ---------------------------------------------------------------------------------

    /// Waits `time` seconds of game time, then runs `postExecute` (optional); with `time` <= 0 runs it in the first
    /// step, inside the start call.
    static RoutineBody Delay(float time, Action postExecute);
    /// Waits `time` seconds, even when `time` <= 0 (a wait of 0 still lasts until a later frame).
    static RoutineBody Delay(float time);
    /// Counts frame time scaled by `multiplier`'s value up to `time`, then runs `postExecute` (optional) a frame
    /// later; ends early, running `postExecute`, in the step in which `stopAction(elapsed)` (optional) is true.
    static RoutineBody Delay(float time, Reference<float> multiplier, Action postExecute, FloatPredicate stopAction);
    /// Reports `yieldInstruction`; when resumed runs `postExecute` (optional).
    static RoutineBody Delay(WaitInstruction yieldInstruction, Action postExecute);
    static RoutineBody ExecuteAfter(WaitInstruction yieldInstruction);
    static RoutineBody ExecuteAfter(Action executeAction, WaitInstruction yieldInstruction);
    template <class W>
    requires std::derived_from<W, CustomWait>
    static RoutineBody ExecuteAfter(Action executeAction, std::shared_ptr<W> yieldInstruction) {
        return ExecuteAfter(std::move(executeAction), WaitInstruction(std::move(yieldInstruction)));
    }
    /// Runs `executeAction` (optional) after `framesAmount` frames; at once when that is 0 or less.
    static RoutineBody WaitForFrames(Action executeAction, int framesAmount);
    /// Starts at once a routine that runs `callback` (optional) as soon as the wait's keep-waiting query reads
    /// false: tested at once, then once per frame.
    static void Callback(std::shared_ptr<CustomWait> customYieldInstruction, Action callback);

    // --- Value tweens -----------------------------------------------------------------------------------------

    /// After a wait of `waitTime` seconds, calls `action` (optional) once per step (frame, or fixed step with
    /// `useFixedUpdate`) with the progress in (startPercent, 1], the last call with exactly 1, then runs
    /// `endAction` (optional) in the same step. With `time` <= 0 `action` is never called.
    static RoutineBody LerpFloat01(FloatAction action, float time, float waitTime, float startPercent,
                                   Action endAction);
    static RoutineBody LerpFloat01(FloatAction action, float time);
    static RoutineBody LerpFloat01(FloatAction action, float time, float waitTime, float startPercent);
    static RoutineBody LerpFloat01(FloatAction action, float time, Action endAction);
    static RoutineBody LerpFloat01(FloatAction action, float time, float startPercent);
    /// Like `LerpFloat01` without the initial wait, every frame whatever `useFixedUpdate` says, advancing by the
    /// frame's real (unscaled) time.
    static RoutineBody UnscaledLerpFloat01(FloatAction action, float time, float startPercent, Action endAction);
    static RoutineBody UnscaledLerpFloat01(FloatAction action, float time);
    static RoutineBody UnscaledLerpFloat01(FloatAction action, float time, Action endAction);
    static RoutineBody UnscaledLerpFloat01(FloatAction action, float time, float startPercent);
    /// Calls `predicate` every frame with the value going from a to b over `time` seconds, eased by `curve`
    /// (optional, its value clamped to [0, 1]); runs `callback` (optional) a frame after the last value. With
    /// `time` <= 0 calls `predicate(b)` once and not `callback`.
    static RoutineBody LerpFloat(float a, float b, float time, std::optional<AnimationCurve> curve,
                                 FloatAction predicate, Action callback);
    static RoutineBody LerpFloat(float a, float b, float time, FloatAction predicate, Action callback);
    /// Moves the cell's value from what it holds at the first step to b over `time` seconds.
    static RoutineBody LerpFloat(Reference<float> a, float b, float time);

    // --- Repeating --------------------------------------------------------------------------------------------

    /// Forever: run `execute`, report `yieldInstruction`.
    static RoutineBody LoopExecute(Action execute, WaitInstruction yieldInstruction);
    /// Forever: run `execute`, wait `time` seconds.
    static RoutineBody LoopExecute(Action execute, float time);
    /// Forever: run `execute`, wait the cell's value in seconds, read afresh at every pass.
    static RoutineBody LoopExecute(Action execute, Reference<float> time);
    /// Each pass: once `stopFunc` is true run `postExecute` (optional) and end; otherwise run `execute`, report
    /// `yieldInstruction`. The first pass runs at start.
    static RoutineBody LoopExecute(Action execute, WaitInstruction yieldInstruction, BoolFunc stopFunc,
                                   Action postExecute);
    static RoutineBody LoopExecute(WaitInstruction yieldInstruction, BoolFunc stopFunc, Action postExecute);
    /// Each pass: once `stopFunc` is true run `postExecute` (optional) and end; otherwise wait a frame.
    static RoutineBody LoopExecute(BoolFunc stopFunc, Action postExecute);

private:
    static inline EngineLocal<Ref<powder::CoroutineHandler>> coroutineHandler;
};

} // namespace powder
