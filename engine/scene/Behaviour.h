#pragma once

#include "engine/routines/Routine.h"
#include "engine/routines/RoutineHost.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/SceneObject.h"

#include <cstdint>

namespace powder {

class Collider;
class SceneHost;
class Collider2D;
struct Collision;
struct Collision2D;

/// A script component. The frame loop calls its hooks in the order written down in engine/runtime/Engine.h.
class Behaviour : public Component, public RoutineHost {
public:
    ~Behaviour() override;

    bool Enabled() const { return enabled; }
    /// Switches the behaviour; the enable or disable hook runs at once when its active-and-enabled state changes.
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;

    /// Starts a routine hosted by this behaviour; its first step runs before this returns.
    Routine StartCoroutine(RoutineBody body);
    /// Stops a routine this behaviour hosts; a routine of another host is left alone.
    void StopCoroutine(Routine routine);
    void StopAllCoroutines();

    /// The frame loop running this behaviour's scene; null for a scene that no loop runs.
    SceneHost* Host() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}

protected:
    Behaviour() = default;

private:
    friend class Engine;
    friend class SceneObject;
    friend class RoutineScheduler;
    friend class PhysicsWorld;
    friend class Physics2D;

    /// Which per-frame hooks the concrete type overrides, so the frame loop walks only those; and whether it
    /// overrides any contact or trigger hook, so physics calls only behaviours that listen.
    enum HookBits : std::uint8_t { HookUpdate = 1, HookFixedUpdate = 2, HookLateUpdate = 4, HookContact = 8 };

    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool startQueued = false;
    /// Whether the enable hook has run without a matching disable.
    bool live = false;
    std::uint8_t hooks = 0;
    std::int32_t updateIndex = -1;
    std::int32_t fixedIndex = -1;
    std::int32_t lateIndex = -1;
};

} // namespace powder
