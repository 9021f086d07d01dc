#pragma once

#include "engine/core/ClockDef.h"
#include "engine/input/PointerInput.h"
#include "engine/routines/RoutineScheduler.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace powder {

class AssetDatabase;
class Drawables;
class PhysicsWorld;
class SettingsStore;

/// The host: owns the running scene, the held templates and the routine scheduler, and runs frames.
///
/// One frame, given its length dt (`RunFrame`). The scaled dt is first cut to the clock's `maxFrameLength`, and
/// game time advances by what is left; fixed steps then catch fixed time up with it, none dropped, so the two
/// never differ by more than one fixed step.
/// 1. Start runs for every behaviour enabled since the last frame that has not started, in creation order
///    (behaviours created by those Starts start too, up to 64 such generations: the rest start in the next
///    frame); they read the frame's game time, as Update does.
/// 2. Fixed steps: while a whole fixed step of game time is not yet covered by fixed time: fixed time advances by
///    one step and game time reads as the fixed time; FixedUpdate of every active behaviour; each system's fixed
///    step (physics and its callbacks); routines waiting for the fixed step resume.
/// 3. The pointer's state for the frame is sampled from the input source; systems begin the update.
/// 4. Update of every active behaviour; routines resume: next-frame waits, elapsed timed waits, custom waits
///    whose keep-waiting query reads false; then LateUpdate.
/// 5. Systems render (camera callbacks); end-of-frame waits resume; deferred destructions take effect (disable
///    and destroy hooks, hosted routines stop, handles read false).
///
/// Creation hooks: Awake and OnEnable run when a behaviour is added to an active object, or when its object
/// first becomes active; for a copied template, after the whole copy exists. Objects created or destroyed while
/// the scene is walked take effect at these points, never in the middle of a walk.
///
/// Engines are independent: any number may live at once, made and destroyed in any order, each on one thread
/// at a time, and each plays as it would alone (see `EngineContext`). An engine is active on the calling thread
/// for the length of its own work: its frame, its hooks, its loads, copies and destructions. Code that calls a
/// static entry point (Time, Random, the routine toolkit, pools, singletons) outside that, a test or a tool
/// between frames, names the engine for as long as it needs with a `Scope`: `const Engine::Scope use(engine);`.
class Engine final : public SceneHost {
public:
    Engine();
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine whose work runs on this thread, for static entry points. Calling it with none active is a
    /// mistake of the caller's, reported and fatal.
    static Engine& Active() {
        SceneHost* host = SceneHost::Active();
        if (host == nullptr) {
            NoEngineActive();
        }
        // Every host is an engine: the scene module knows the frame loop only by its interface.
        return static_cast<Engine&>(*host);
    }
    /// Whether an engine's work runs on this thread.
    static bool HasActive() { return SceneHost::Active() != nullptr; }
    /// The engine that runs the scene of `component`: how a behaviour reaches its engine.
    static Engine& Of(const Component& component) { return Of(component.GetSceneObject()); }
    static Engine& Of(const SceneObject& object) { return Of(object.GetScene()); }
    /// The engine that runs `scene`; a scene no engine runs is a mistake of the caller's.
    static Engine& Of(const Scene& scene);

    Scene& GetScene() override { return scene; }
    /// Where templates and other held objects live: their behaviours never run.
    Scene& Templates() override { return templates; }
    RoutineScheduler& Scheduler() override { return scheduler; }

    double Now() const override { return inFixedStep ? fixedTime : time; }
    float DeltaTime() const override { return inFixedStep ? clock.fixedDeltaTime : deltaTime; }
    std::uint64_t FrameCount() const override { return frameCount; }
    /// The data files under the assets folder (`FindAssetsRoot`) unless `SetAssetsRoot` chose another.
    AssetDatabase& Assets();
    void SetAssetsRoot(const std::filesystem::path& root);
    /// The physics world, made (and added as a system) on first use.
    PhysicsWorld& Physics();
    /// The persistent settings the game reads and saves: the player's store at `SettingsStore::DefaultPath()`,
    /// loaded on first use, unless one was given.
    SettingsStore& Settings();
    /// Uses `store` from now on (a throwaway one for replays, a test's own, one that engines made one after
    /// another share); the previous store is dropped unsaved.
    SettingsStore& SetSettings(std::shared_ptr<SettingsStore> store);
    /// The primary pointer, sampled once per frame from the source the application gives it.
    PointerInput& Input() { return input; }
    const PointerInput& Input() const { return input; }

    /// Runs one frame of `dt` seconds of real time.
    void RunFrame(float dt);

    /// Where the last frame's time went, in seconds, for benchmarks and profiling.
    struct FrameProfile {
        /// Start of the behaviours made since the frame before.
        double startSeconds = 0;
        /// FixedUpdate, Update and LateUpdate of the behaviours.
        double hookSeconds = 0;
        /// The systems' fixed steps (the physics world's).
        double fixedSystemSeconds = 0;
        /// The systems' work before Update and their rendering.
        double systemSeconds = 0;
        /// Routines resumed after each fixed step, after Update and at the frame's end (whatever their bodies do).
        double routineSeconds = 0;
        /// The destructions deferred to the frame's end.
        double destroySeconds = 0;
        double totalSeconds = 0;
        /// Routine steps resumed by the scheduler during the frame.
        std::uint64_t routineResumes = 0;
        /// The frame's destroys freed enough objects for their memory to go back to the system (see
        /// `releaseMemoryAfterFreeing`).
        bool releasedMemory = false;
    };
    const FrameProfile& LastFrame() const { return frameProfile; }

    /// Once this many scene objects have been freed since the last release (a level cleared, a field of burnt
    /// grains), the freed memory goes back to the system at the end of the next frame marked quiet
    /// (`AllowMemoryRelease`), at most once a second of unscaled time; 0 never. The allocator would otherwise
    /// keep those pages, scattered among live blocks, and each new peak would add to them: resident memory would
    /// climb to the largest use ever seen.
    std::size_t releaseMemoryAfterFreeing = 256;
    /// Marks this frame (or, between frames, the next) as one whose length a player does not feel: a level being
    /// cleared between attempts. Handing pages back costs milliseconds, so it is done only in such frames,
    /// never mid-burn.
    void AllowMemoryRelease() { memoryReleaseAllowed = true; }

    /// Takes a new clock set-up; one that cannot run (see `ClockDef::Problem`) is refused with an error in the
    /// log, and the clock keeps the set-up it had.
    bool SetClock(const ClockDef& def);
    const ClockDef& GetClock() const { return clock; }
    /// Length of one fixed step, in seconds.
    float FixedDeltaTime() const { return clock.fixedDeltaTime; }

    // Time, in seconds.
    double time = 0;
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double unscaledTime = 0;
    float timeScale = 1;
    std::uint64_t frameCount = 0;
    /// Frames per second the window aims for; -1 leaves it to the platform.
    int targetFrameRate = -1;
    bool InFixedStep() const { return inFixedStep; }

    /// Copies `original` and its subtree under `parent` (a root when null), keeping the local placement.
    /// References into the copied tree point to the copies; references outside keep their target.
    SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
    /// The same, placed at a world position and rotation.
    SceneObject& Instantiate(const SceneObject& original, Transform* parent, const Vector3& position,
                             const Quaternion& rotation = Quaternion::identity());
    /// Copies several trees at once, as one: references between them point to the copies.
    std::vector<SceneObject*> InstantiateTrees(const std::vector<const SceneObject*>& originals,
                                               Transform* parent = nullptr) override;
    template <class T>
    requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, Transform* parent = nullptr) {
        SceneObject& copy = Instantiate(original.GetSceneObject(), parent);
        return *static_cast<T*>(CorrespondingComponent(original, copy));
    }
    /// The same, placed at a world position and rotation before the copy's creation hooks run.
    template <class T>
    requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, Transform* parent,
                                                            const Vector3& position,
                                                            const Quaternion& rotation = Quaternion::identity()) {
        SceneObject& copy = Instantiate(original.GetSceneObject(), parent, position, rotation);
        return *static_cast<T*>(CorrespondingComponent(original, copy));
    }

    /// Destroys at the end of the frame; handles read false from then on.
    void Destroy(Object& object) override;
    /// Destroys now: hooks run and handles read false at once. For tools and tests; the memory goes at the end
    /// of the frame when called inside one.
    void DestroyImmediate(Object& object) override;

    /// Destroys every root of the running scene not kept across loads.
    void UnloadScene();

    /// The application was paused (true: it lost focus, was minimised or is quitting) or resumed (false):
    /// OnApplicationPause of every active and enabled behaviour of the running scene, in hierarchy order.
    /// The window and the headless runner raise it; behaviours destroyed by an earlier handler are skipped.
    void RaiseApplicationPause(bool paused);

    void AddSystem(EngineSystem& system) { systems.push_back(&system); }
    void RemoveSystem(EngineSystem& system);

    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        return scene.FindObjectsOfType<T>(includeInactive);
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        return scene.FindObjectOfType<T>(includeInactive);
    }

private:
    friend class SceneObject;
    friend class Behaviour;

    enum class Hook { Update, FixedUpdate, LateUpdate };

    [[noreturn]] static void NoEngineActive();

    // Lifecycle, called by SceneObject and Behaviour.
    bool HooksRun(const SceneObject& object) const override;
    void Awaken(Behaviour& behaviour) override;
    void Enable(Behaviour& behaviour) override;
    void Disable(Behaviour& behaviour) override;
    void AddToHookLists(Behaviour& behaviour);
    void RemoveFromHookLists(Behaviour& behaviour);
    void RunStarts();
    template <Hook H>
    void Walk();
    void CompactHookLists();

    void DestroyObjectNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void Bury(std::unique_ptr<Object> object);
    void ProcessDestroys();
    /// Runs the creation hooks of a freshly built subtree, in hierarchy order.
    void AwakenTree(SceneObject& root);
    static Component* CorrespondingComponent(const Component& original, SceneObject& copy);

    RoutineScheduler scheduler;
    // Declared before the scenes so that it outlives every collider in them.
    std::unique_ptr<PhysicsWorld> physics;
    // The same for the running scene's drawables, which list themselves here.
    std::unique_ptr<Drawables> drawables;
    Scene templates{false};
    std::unique_ptr<AssetDatabase> assets;
    Scene scene{true};
    std::vector<EngineSystem*> systems;
    PointerInput input;

    std::vector<Behaviour*> updateList, fixedList, lateList;
    std::vector<Ref<Behaviour>> startQueue;
    /// How deep one frame's Starts may go in making behaviours whose Starts make more (see `RunStarts`).
    static constexpr int maxStartGenerations = 64;
    bool startsDeferredReported = false;
    std::vector<RefBase> pendingDestroy;
    std::vector<std::unique_ptr<Object>> graveyard;
    ClockDef clock;
    /// Game time not yet covered by fixed steps: under one step between frames.
    double accumulator = 0;
    FrameProfile frameProfile;
    /// Unscaled time of the last release of freed memory; none yet while negative.
    double memoryReleasedAt = -1;
    /// Scene objects freed since then.
    std::size_t freedSinceRelease = 0;
    bool memoryReleaseAllowed = false;
    bool inFrame = false;
    bool inFixedStep = false;
    /// While a copy is being built, creation hooks wait until it is whole.
    int constructing = 0;
};

/// The active engine's clock, for game code.
struct Time {
    /// Game time; during a fixed step, the fixed time.
    static float Now() {
        const Engine& e = Engine::Active();
        return static_cast<float>(e.InFixedStep() ? e.fixedTime : e.time);
    }
    /// The frame's scaled delta (cut to the maximum frame length); during a fixed step, the fixed-step length.
    static float DeltaTime() {
        const Engine& e = Engine::Active();
        return e.InFixedStep() ? e.FixedDeltaTime() : e.deltaTime;
    }
    static float FixedDeltaTime() { return Engine::Active().FixedDeltaTime(); }
    /// Real time of the frame, unaffected by the time scale.
    static float UnscaledDeltaTime() { return Engine::Active().unscaledDeltaTime; }
    static float TimeScale() { return Engine::Active().timeScale; }
    static std::uint64_t FrameCount() { return Engine::Active().frameCount; }
};

} // namespace powder
