#include "engine/scene/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/routines/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"

namespace powder {

Behaviour::~Behaviour() {
    // The scheduler knows this behaviour as a host, so its routines stop before it goes. `Host()`
    // reads the owner, which must still exist here.
    if (HostsRoutines()) {
        if (SceneHost* host = Host()) {
            host->Scheduler().StopAll(*this);
        }
    }
}

SceneHost* Behaviour::Host() const {
    return GetSceneObject().GetScene().Host();
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled && GetSceneObject().ActiveInHierarchy();
}

void Behaviour::SetEnabled(bool value) {
    if (enabled == value) {
        return;
    }
    // Stored before the checks below, so a switch made while no hook may run is still kept.
    enabled = value;
    SceneHost* host = Host();
    if (host == nullptr || !host->HooksRun(GetSceneObject()) || !GetSceneObject().ActiveInHierarchy() || !awoken ||
        IsDestroying()) {
        return;
    }
    if (value) {
        // Disable needs an earlier enable: `live` is false when that hook never ran.
        host->Enable(*this);
    } else if (live) {
        host->Disable(*this);
    }
}

Routine Behaviour::StartCoroutine(RoutineBody body) {
    if (!GetSceneObject().ActiveInHierarchy()) {
        Log::Warning("Routine not started: '" + GetSceneObject().Name() + "' is inactive");
        return {};
    }
    SceneHost* host = Host();
    if (host == nullptr) {
        Log::Warning("Routine not started: '" + GetSceneObject().Name() + "' is in a scene no frame loop runs");
        return {};
    }
    // The first step runs now, as the host's work.
    const EngineContext::Scope scope(*host);
    return host->Scheduler().Start(std::move(body), this);
}

void Behaviour::StopCoroutine(Routine routine) {
    // Only routines this behaviour hosts: another host's routine is not ours to stop.
    SceneHost* host = Host();
    if (host != nullptr && host->Scheduler().HostOf(routine) == this) {
        host->Scheduler().Stop(routine);
    }
}

void Behaviour::StopAllCoroutines() {
    if (SceneHost* host = Host()) {
        host->Scheduler().StopAll(*this);
    }
}

} // namespace powder
