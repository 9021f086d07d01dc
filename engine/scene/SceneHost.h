#pragma once

#include "engine/core/EngineContext.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace powder {

class Behaviour;
class Object;
class RoutineScheduler;
class Scene;
class SceneObject;
class Transform;

/// A facility that the frame loop drives at fixed points (physics, input, rendering).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// After FixedUpdate of every behaviour, before the fixed-step routines resume.
    virtual void FixedStep(float) {}
    /// Before Update, after the pointer has been sampled.
    virtual void BeginUpdate() {}
    /// After LateUpdate: camera render callbacks.
    virtual void Render() {}
};

/// What the scenes need from the frame loop that runs them: the lifecycle of behaviours, the routine scheduler,
/// the clock, and the scene operations that loaders use. The scene module and the modules built on it reach the
/// loop only through this, so they never depend on the loop itself. A host is an engine's context: what its
/// scenes hold lives in its handle table, and its work runs with it active (see `EngineContext`).
class SceneHost : public EngineContext {
public:
    SceneHost() : EngineContext(Hosting{}) {}
    ~SceneHost() override = default;

    /// The host whose work runs on this thread (its frame, hooks, loads, or an open `Scope`); null when none
    /// does. For static entry points only: code that has a scene reaches its host through the scene.
    static SceneHost* Active() {
        EngineContext& context = EngineContext::Active();
        return context.HostsScenes() ? static_cast<SceneHost*>(&context) : nullptr;
    }

    /// Whether behaviour hooks run for the object now (it lives in the running scene, outside a copy in progress).
    virtual bool HooksRun(const SceneObject& object) const = 0;
    virtual void Awaken(Behaviour& behaviour) = 0;
    virtual void Enable(Behaviour& behaviour) = 0;
    virtual void Disable(Behaviour& behaviour) = 0;

    virtual RoutineScheduler& Scheduler() = 0;
    virtual Scene& GetScene() = 0;
    /// Where templates and other held objects live: their behaviours never run.
    virtual Scene& Templates() = 0;

    /// Game time in seconds; during a fixed step, the fixed time.
    virtual double Now() const = 0;
    /// The frame's scaled delta; during a fixed step, the fixed-step length.
    virtual float DeltaTime() const = 0;
    virtual std::uint64_t FrameCount() const = 0;

    /// Copies several trees at once, as one: references between them point to the copies.
    virtual std::vector<SceneObject*> InstantiateTrees(const std::vector<const SceneObject*>& originals,
                                                       Transform* parent = nullptr) = 0;
    /// Destroys at the end of the frame.
    virtual void Destroy(Object& object) = 0;
    /// Destroys now: hooks run and handles read false at once.
    virtual void DestroyImmediate(Object& object) = 0;
};

} // namespace powder
