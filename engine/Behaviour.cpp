/*
 * Switches a behaviour on and off and ties its coroutines to the engine's scheduler, with the
 * behaviour as their host. A change of the enabled flag reaches the engine only while the object
 * is active and its hooks may run. Starting needs an active object too, while stopping does not.
 */
#include "engine/Behaviour.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace powder {

Behaviour::~Behaviour() {
    // The engine may already be gone at teardown, so its existence is checked before the scheduler
    // is reached.
    if (firstRoutine != 0 && Engine::Exists()) {
        Engine::Current().Scheduler().StopAll(*this);
    }
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled && GetSceneObject().ActiveInHierarchy();
}

void Behaviour::SetEnabled(bool value) {
    if (enabled == value) {
        return;
    }
    // Stored before the checks below, so the new value holds even when no hook may run now.
    enabled = value;
    if (!Engine::Exists() || !Engine::Current().HooksRun(GetSceneObject()) || !GetSceneObject().ActiveInHierarchy() ||
        !awoken || IsDestroying()) {
        return;
    }
    if (value) {
        Engine::Current().Enable(*this);
    } else if (live) {
        Engine::Current().Disable(*this);
    }
}

Routine Behaviour::StartCoroutine(RoutineBody body) {
    if (!GetSceneObject().ActiveInHierarchy()) {
        Log::Warning("Routine not started: '" + GetSceneObject().Name() + "' is inactive");
        return {};
    }
    return Engine::Current().Scheduler().Start(std::move(body), this);
}

void Behaviour::StopCoroutine(Routine routine) {
    // Only routines this behaviour hosts: another host's routine is not ours to stop.
    RoutineScheduler& scheduler = Engine::Current().Scheduler();
    if (scheduler.HostOf(routine) == this) {
        scheduler.Stop(routine);
    }
}

void Behaviour::StopAllCoroutines() {
    Engine::Current().Scheduler().StopAll(*this);
}

} // namespace powder
