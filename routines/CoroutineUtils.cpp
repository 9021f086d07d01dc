#include "routines/CoroutineUtils.h"

#include "engine/math/Mathf.h"
#include "engine/runtime/Engine.h"

#include <cassert>

namespace powder {

// --- Start and stop -------------------------------------------------------------------------------------------

powder::CoroutineHandler& CoroutineUtils::CoroutineHandler() {
    Engine& engine = Engine::Active();
    // A host on its way out (destroyed this frame) would take the routines started now with it.
    auto usable = [&engine](const powder::CoroutineHandler* h) {
        return h != nullptr && !h->IsDestroying() && !h->GetSceneObject().IsDestroying() &&
               &h->GetSceneObject().GetScene() == &engine.GetScene();
    };
    powder::CoroutineHandler* host = coroutineHandler->Get();
    if (usable(host)) {
        return *host;
    }
    host = nullptr;
    for (powder::CoroutineHandler* found : engine.FindObjectsOfType<powder::CoroutineHandler>()) {
        if (usable(found)) {
            host = found;
            break;
        }
    }
    if (host == nullptr) {
        host = engine.GetScene().CreateObject("Coroutine Handler").AddComponent<powder::CoroutineHandler>();
    }
    coroutineHandler = host;
    return *host;
}

Routine CoroutineUtils::Start(RoutineBody ieEnumerator) {
    return CoroutineHandler().StartCoroutine(std::move(ieEnumerator));
}

Routine CoroutineUtils::StartCoroutine(RoutineBody ieEnumerator) {
    return Start(std::move(ieEnumerator));
}

// Stopping the returned handle cancels only the action; the first routine runs on.
Routine CoroutineUtils::Start(RoutineBody ieEnumerator, Action after) {
    assert(after && "Start: the action to run after the routine must be set");
    const Routine first = Start(std::move(ieEnumerator));
    // The first handle serves as the wait, so the action follows in a later step even if the first
    // body ended inside its own start.
    return Start(ExecuteAfter(std::move(after), first));
}

void CoroutineUtils::Stop(Routine routine) {
    // Tested before the lookup, since asking for the host may create one, and a null handle needs
    // none.
    if (routine) {
        CoroutineHandler().StopCoroutine(routine);
    }
}

void CoroutineUtils::StopCoroutine(Routine routine) {
    Stop(routine);
}

// The caller's handle is cleared even if it was already null, so it can be tested afterwards as a
// sign that nothing runs.
void CoroutineUtils::StopCoroutineIfRunning(Behaviour& behaviour, Routine* routine) {
    if (routine == nullptr) {
        return;
    }
    if (*routine) {
        behaviour.StopCoroutine(*routine);
    }
    *routine = Routine();
}

// Takes the handle by value, so the caller's own copy is not cleared.
void CoroutineUtils::StopCoroutineIfRunning(Behaviour& behaviour, Routine routine) {
    if (routine) {
        behaviour.StopCoroutine(routine);
    }
}

// --- Waiting, then acting -------------------------------------------------------------------------------------

RoutineBody CoroutineUtils::Delay(float time, Action postExecute) {
    // Without a yield the body runs straight through, which puts the action inside the start call.
    if (time > 0) {
        co_yield WaitForSeconds(time);
    }
    if (postExecute) {
        postExecute();
    }
}

RoutineBody CoroutineUtils::Delay(float time) {
    co_yield WaitForSeconds(time);
}

RoutineBody CoroutineUtils::Delay(float time, Reference<float> multiplier, Action postExecute,
                                  FloatPredicate stopAction) {
    assert(multiplier && "Delay: the multiplier must be set");
    if (time > 0) {
        float t = 0;
        for (;;) {
            if (t >= time) {
                break;
            }
            // The multiplier is read at every step, so a change takes effect at once. With time 1,
            // multiplier 2 and frames of 0.2 s, t goes 0.4, 0.8, 1.0.
            t = Mathf::Min(t + Time::DeltaTime() * multiplier.Value(), time);
            // Tested before the yield, so an early stop reaches the final action in this same
            // step, while a full count reaches it one frame later.
            if (stopAction && stopAction(t)) {
                break;
            }
            co_yield nullptr;
        }
    }
    if (postExecute) {
        postExecute();
    }
}

RoutineBody CoroutineUtils::Delay(WaitInstruction yieldInstruction, Action postExecute) {
    co_yield yieldInstruction;
    if (postExecute) {
        postExecute();
    }
}

// Turns a bare wait into a body, for callers that need something to start.
RoutineBody CoroutineUtils::ExecuteAfter(WaitInstruction yieldInstruction) {
    co_yield yieldInstruction;
}

RoutineBody CoroutineUtils::ExecuteAfter(Action executeAction, WaitInstruction yieldInstruction) {
    assert(executeAction && "ExecuteAfter: the action must be set");
    co_yield yieldInstruction;
    executeAction();
}

RoutineBody CoroutineUtils::WaitForFrames(Action executeAction, int framesAmount) {
    // With framesAmount 3 the body yields three times and acts in its fourth step.
    for (int i = 0; i < framesAmount; ++i) {
        co_yield nullptr;
    }
    if (executeAction) {
        executeAction();
    }
}

void CoroutineUtils::Callback(std::shared_ptr<CustomWait> customYieldInstruction, Action callback) {
    assert(customYieldInstruction && "Callback: the wait must be set");
    // The lambda owns a share of the wait, which keeps it alive while the routine polls it. The
    // handle is dropped, so the caller cannot stop this routine.
    Start(
        LoopExecute([wait = std::move(customYieldInstruction)] { return !wait->KeepWaiting(); }, std::move(callback)));
}

// --- Value tweens ---------------------------------------------------------------------------------------------

RoutineBody CoroutineUtils::LerpFloat01(FloatAction action, float time, float waitTime, float startPercent,
                                        Action endAction) {
    // Shared, so that the body's state holds no wait of its own for every step.
    static const WaitInstruction fixedStep = WaitForFixedUpdate();
    // Yields even for a wait of 0, so the action is never called inside the start call.
    co_yield WaitForSeconds(waitTime);
    // With startPercent 0.25 and time 2 the timer begins at 0.5. A startPercent of 1 skips the
    // loop and leaves only the end action.
    float timer = Mathf::Clamp01(startPercent) * time;
    while (timer < time) {
        if (useFixedUpdate) {
            co_yield fixedStep;
        } else {
            co_yield nullptr;
        }
        // Advanced after the wait, so the delta belongs to the step just entered. Capping at time
        // makes the last quotient exactly 1.
        timer = Mathf::Min(timer + (useFixedUpdate ? Time::FixedDeltaTime() : Time::DeltaTime()), time);
        if (action) {
            action(timer / time);
        }
    }
    if (endAction) {
        endAction();
    }
}

RoutineBody CoroutineUtils::LerpFloat01(FloatAction action, float time) {
    return LerpFloat01(std::move(action), time, 0.0f, 0.0f, nullptr);
}

RoutineBody CoroutineUtils::LerpFloat01(FloatAction action, float time, float waitTime, float startPercent) {
    return LerpFloat01(std::move(action), time, waitTime, startPercent, nullptr);
}

RoutineBody CoroutineUtils::LerpFloat01(FloatAction action, float time, Action endAction) {
    return LerpFloat01(std::move(action), time, 0.0f, 0.0f, std::move(endAction));
}

// The lone float after time is the start percent here, whereas in the four-argument overload that
// place holds the wait time.
RoutineBody CoroutineUtils::LerpFloat01(FloatAction action, float time, float startPercent) {
    return LerpFloat01(std::move(action), time, 0.0f, startPercent, nullptr);
}

// Yields before the first advance, so the first progress arrives in a later frame than the start.
RoutineBody CoroutineUtils::UnscaledLerpFloat01(FloatAction action, float time, float startPercent, Action endAction) {
    float timer = Mathf::Clamp01(startPercent) * time;
    while (timer < time) {
        co_yield nullptr;
        timer = Mathf::Min(timer + Time::UnscaledDeltaTime(), time);
        if (action) {
            action(timer / time);
        }
    }
    if (endAction) {
        endAction();
    }
}

RoutineBody CoroutineUtils::UnscaledLerpFloat01(FloatAction action, float time) {
    return UnscaledLerpFloat01(std::move(action), time, 0.0f, nullptr);
}

RoutineBody CoroutineUtils::UnscaledLerpFloat01(FloatAction action, float time, Action endAction) {
    return UnscaledLerpFloat01(std::move(action), time, 0.0f, std::move(endAction));
}

RoutineBody CoroutineUtils::UnscaledLerpFloat01(FloatAction action, float time, float startPercent) {
    return UnscaledLerpFloat01(std::move(action), time, startPercent, nullptr);
}

RoutineBody CoroutineUtils::LerpFloat(float a, float b, float time, std::optional<AnimationCurve> curve,
                                      FloatAction predicate, Action callback) {
    assert(predicate && "LerpFloat: the value receiver must be set");
    // Returns early because the progress below divides by time.
    if (time <= 0) {
        predicate(b);
        co_return;
    }
    float currentTime = 0;
    for (;;) {
        // Tested at the top of the step, so the callback comes one resumption after the last
        // value.
        if (currentTime >= time) {
            if (callback) {
                callback();
            }
            co_return;
        }
        // The first advance happens inside the start call. From 10 to 20 over 2 s, a first frame
        // of 0.5 s gives u = 0.25 and the value 12.5.
        currentTime = Mathf::Min(time, currentTime + Time::DeltaTime());
        float u = currentTime / time;
        // The curve has the last word: if it does not end at 1, the last value sent is not b.
        if (curve) {
            u = curve->Evaluate(u);
        }
        predicate(Mathf::Lerp(a, b, u));
        co_yield nullptr;
    }
}

RoutineBody CoroutineUtils::LerpFloat(float a, float b, float time, FloatAction predicate, Action callback) {
    return LerpFloat(a, b, time, std::nullopt, std::move(predicate), std::move(callback));
}

RoutineBody CoroutineUtils::LerpFloat(Reference<float> a, float b, float time) {
    assert(a && "LerpFloat: the cell must be set");
    float currentTime = 0;
    // Kept apart from the cell, which is overwritten at every step; interpolating from the cell
    // itself would compound the steps.
    const float initial = a.Value();
    // With a time of 0 or less the loop is skipped and the cell keeps its value.
    while (currentTime < time) {
        currentTime = Mathf::Min(time, currentTime + Time::DeltaTime());
        a.SetValue(Mathf::Lerp(initial, b, currentTime / time));
        co_yield nullptr;
    }
}

// --- Repeating ------------------------------------------------------------------------------------------------

RoutineBody CoroutineUtils::LoopExecute(Action execute, WaitInstruction yieldInstruction) {
    assert(execute && "LoopExecute: the action must be set");
    for (;;) {
        execute();
        co_yield yieldInstruction;
    }
}

RoutineBody CoroutineUtils::LoopExecute(Action execute, float time) {
    assert(execute && "LoopExecute: the action must be set");
    // Built once, as the interval cannot change while the loop runs.
    const WaitInstruction wait = WaitForSeconds(time);
    for (;;) {
        execute();
        co_yield wait;
    }
}

RoutineBody CoroutineUtils::LoopExecute(Action execute, Reference<float> time) {
    assert(execute && time && "LoopExecute: the action and the interval must be set");
    for (;;) {
        execute();
        // Built anew each pass, so a changed interval applies from the next wait, not the one in
        // progress.
        co_yield WaitForSeconds(time.Value());
    }
}

RoutineBody CoroutineUtils::LoopExecute(Action execute, WaitInstruction yieldInstruction, BoolFunc stopFunc,
                                        Action postExecute) {
    assert(execute && stopFunc && "LoopExecute: the action and the stop test must be set");
    // The test comes first, so execute never runs if the stop condition already holds at the
    // start.
    while (!stopFunc()) {
        execute();
        co_yield yieldInstruction;
    }
    if (postExecute) {
        postExecute();
    }
}

RoutineBody CoroutineUtils::LoopExecute(WaitInstruction yieldInstruction, BoolFunc stopFunc, Action postExecute) {
    assert(stopFunc && "LoopExecute: the stop test must be set");
    // The condition is checked only when the wait ends, so a long wait delays the final action by
    // up to its length.
    while (!stopFunc()) {
        co_yield yieldInstruction;
    }
    if (postExecute) {
        postExecute();
    }
}

RoutineBody CoroutineUtils::LoopExecute(BoolFunc stopFunc, Action postExecute) {
    assert(stopFunc && "LoopExecute: the stop test must be set");
    while (!stopFunc()) {
        co_yield nullptr;
    }
    if (postExecute) {
        postExecute();
    }
}

} // namespace powder
