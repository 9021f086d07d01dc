#include "engine/runtime/Engine.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetsLocation.h"
#include "engine/assets/SettingsStore.h"
#include "engine/core/FreedMemory.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Drawables.h"
#include "engine/runtime/EngineTypes.h"
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace powder {

Engine::Engine() {
    const Scope scope(*this);
    scene.host = this;
    templates.host = this;
    // Colliders and bodies of the running scene find their world here; it is made when the first one asks.
    scene.OfferService<PhysicsWorld>([this] { return &Physics(); });
    // What the running scene draws lists itself here, so that drawing never walks the whole scene.
    drawables = std::make_unique<Drawables>();
    scene.OfferService<Drawables>([this] { return drawables.get(); });
    // The engine's own component types are always there for data files.
    RegisterEngineTypes();
}

Engine::~Engine() {
    const Scope scope(*this);
    // Shutting down runs the disable and destroy hooks of what is still in the scene.
    while (Transform* root = *scene.Roots().begin()) {
        DestroyObjectNow(root->GetSceneObject());
    }
    assets.reset();
    // The held templates, the routines no behaviour hosts and the local state go here too, rather than with the
    // members, so that whatever their destructors do runs as this engine's work.
    while (Transform* root = *templates.Roots().begin()) {
        DestroyObjectNow(root->GetSceneObject());
    }
    graveyard.clear();
    scheduler.StopEverything();
    ClearLocalState();
}

void Engine::NoEngineActive() {
    std::fputs("powder: a static entry point of the engine was called with no engine active on this thread; "
               "name the engine with Engine::Scope\n",
               stderr);
    std::abort();
}

Engine& Engine::Of(const Scene& scene) {
    SceneHost* host = scene.Host();
    assert(host != nullptr && "the scene is run by no engine");
    return static_cast<Engine&>(*host);
}

// `constructing` is a counter and not a flag because instantiation nests: hooks stay held back
// until the outermost level has counted down to zero.
bool Engine::HooksRun(const SceneObject& object) const {
    return object.GetScene().IsRunning() && constructing == 0 && !object.IsDestroying();
}

void Engine::Awaken(Behaviour& behaviour) {
    const Scope scope(*this);
    behaviour.awoken = true;
    behaviour.Awake();
    if (behaviour.enabled && !behaviour.IsDestroying() && behaviour.GetSceneObject().ActiveInHierarchy() &&
        !behaviour.live) {
        Enable(behaviour);
    }
}

void Engine::Enable(Behaviour& behaviour) {
    const Scope scope(*this);
    behaviour.live = true;
    if ((behaviour.hooks & Behaviour::HookContact) != 0) {
        ++behaviour.GetSceneObject().contactListeners;
        ++behaviour.GetSceneObject().GetScene().contactListenerStamp;
    }
    if (behaviour.started) {
        AddToHookLists(behaviour);
    } else if (!behaviour.startQueued) {
        behaviour.startQueued = true;
        startQueue.emplace_back(&behaviour);
    }
    behaviour.OnEnable();
}

void Engine::Disable(Behaviour& behaviour) {
    const Scope scope(*this);
    behaviour.live = false;
    if ((behaviour.hooks & Behaviour::HookContact) != 0) {
        --behaviour.GetSceneObject().contactListeners;
        ++behaviour.GetSceneObject().GetScene().contactListenerStamp;
    }
    RemoveFromHookLists(behaviour);
    behaviour.OnDisable();
}

void Engine::AddToHookLists(Behaviour& b) {
    auto add = [&b](std::vector<Behaviour*>& list, std::int32_t& index, std::uint8_t bit) {
        // A negative index means "not in this list", which makes a second add harmless: the
        // behaviour keeps its place and is not called twice per walk.
        if ((b.hooks & bit) != 0 && index < 0) {
            index = static_cast<std::int32_t>(list.size());
            list.push_back(&b);
        }
    };
    add(updateList, b.updateIndex, Behaviour::HookUpdate);
    add(fixedList, b.fixedIndex, Behaviour::HookFixedUpdate);
    add(lateList, b.lateIndex, Behaviour::HookLateUpdate);
}

void Engine::RemoveFromHookLists(Behaviour& b) {
    // Leave a hole; the lists are compacted at the end of the frame, so a walk in progress is never disturbed.
    auto remove = [](std::vector<Behaviour*>& list, std::int32_t& index) {
        if (index >= 0) {
            list[static_cast<std::size_t>(index)] = nullptr;
            index = -1;
        }
    };
    remove(updateList, b.updateIndex);
    remove(fixedList, b.fixedIndex);
    remove(lateList, b.lateIndex);
}

// Closes the holes while keeping the call order, and rewrites the stored indices to match: [A,
// null, B] becomes [A, B] with B's index going from 2 to 1. It moves entries, so it must not run
// during a Walk.
void Engine::CompactHookLists() {
    auto compact = [](std::vector<Behaviour*>& list, std::int32_t Behaviour::*index) {
        std::size_t out = 0;
        for (Behaviour* b : list) {
            if (b != nullptr) {
                b->*index = static_cast<std::int32_t>(out);
                list[out++] = b;
            }
        }
        list.resize(out);
    };
    compact(updateList, &Behaviour::updateIndex);
    compact(fixedList, &Behaviour::fixedIndex);
    compact(lateList, &Behaviour::lateIndex);
}

void Engine::RunStarts() {
    // Starts may enable more behaviours; those start in this pass too, up to a bound on how deep that goes, so that
    // behaviours that make behaviours that make more (an object copying itself) cannot hold one frame for ever.
    std::size_t generationEnd = startQueue.size();
    int generation = 0;
    std::size_t i = 0;
    for (; i < startQueue.size(); ++i) {
        if (i == generationEnd) {
            generationEnd = startQueue.size();
            if (++generation == maxStartGenerations) {
                break;
            }
        }
        Behaviour* b = startQueue[i].Get();
        if (b == nullptr) {
            continue;
        }
        b->startQueued = false;
        if (!b->live || b->IsDestroying() || b->started) {
            continue;
        }
        b->started = true;
        b->Start();
        if (b->live && !b->IsDestroying()) {
            AddToHookLists(*b);
        }
    }
    if (i < startQueue.size()) {
        // The rest start in the next frame's pass, still in creation order.
        if (!startsDeferredReported) {
            startsDeferredReported = true;
            Log::Error("Engine: behaviours started in one frame made behaviours that start, " +
                       std::to_string(maxStartGenerations) + " deep; the " + std::to_string(startQueue.size() - i) +
                       " made last start in the next frame (does an object copy itself?)");
        }
        startQueue.erase(startQueue.begin(), startQueue.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
    startQueue.clear();
}

template <Engine::Hook H>
void Engine::Walk() {
    std::vector<Behaviour*>& list = H == Hook::Update ? updateList : H == Hook::FixedUpdate ? fixedList : lateList;
    // Behaviours added during the walk wait for the next one.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index from the list itself, so growth during a hook does no harm and a behaviour
        // disabled earlier in this walk shows up as null.
        Behaviour* b = list[i];
        if (b == nullptr) {
            continue;
        }
        if constexpr (H == Hook::Update) {
            b->Update();
        } else if constexpr (H == Hook::FixedUpdate) {
            b->FixedUpdate();
        } else {
            b->LateUpdate();
        }
    }
}

void Engine::RunFrame(float dt) {
    using Clock = std::chrono::steady_clock;
    FrameProfile profile;
    const std::uint64_t resumesBefore = scheduler.Resumes();
    const auto frameStart = Clock::now();
    auto mark = frameStart;
    // Adds the time since the last mark to `into`.
    const auto lap = [&mark](double& into) {
        const auto now = Clock::now();
        into += std::chrono::duration<double>(now - mark).count();
        mark = now;
    };

    const Scope scope(*this);
    inFrame = true;
    ++frameCount;
    unscaledDeltaTime = dt;
    unscaledTime += dt;
    // A hitch counts as one long frame, never more: what game time skips, fixed steps then need not catch up.
    deltaTime = std::min(dt * timeScale, clock.maxFrameLength);
    time += deltaTime;
    accumulator += deltaTime;
    scheduler.BeginFrame();
    scheduler.SetClock(time, frameCount);

    RunStarts();
    lap(profile.startSeconds);

    const float step = clock.fixedDeltaTime;
    // The set-up guarantees the cap is never what ends the loop; it stays as a guard against rounding only.
    for (int steps = 0; accumulator >= step && steps < clock.maxFixedStepsPerFrame; ++steps) {
        accumulator -= step;
        fixedTime += step;
        inFixedStep = true;
        scheduler.SetClock(fixedTime, frameCount);
        Walk<Hook::FixedUpdate>();
        lap(profile.hookSeconds);
        // By index: a system may be made on first use while the others run.
        for (std::size_t i = 0; i < systems.size(); ++i) {
            systems[i]->FixedStep(step);
        }
        lap(profile.fixedSystemSeconds);
        scheduler.ResumeFixedStep();
        lap(profile.routineSeconds);
        inFixedStep = false;
    }

    scheduler.SetClock(time, frameCount);
    input.Sample();
    // By index: a system may be made on first use while the others run.
    for (std::size_t i = 0; i < systems.size(); ++i) {
        systems[i]->BeginUpdate();
    }
    lap(profile.systemSeconds);
    Walk<Hook::Update>();
    lap(profile.hookSeconds);
    scheduler.ResumeFrame();
    lap(profile.routineSeconds);
    Walk<Hook::LateUpdate>();
    lap(profile.hookSeconds);

    // By index: a system may be made on first use while the others run.
    for (std::size_t i = 0; i < systems.size(); ++i) {
        systems[i]->Render();
    }
    lap(profile.systemSeconds);
    scheduler.ResumeEndOfFrame();
    lap(profile.routineSeconds);
    ProcessDestroys();
    CompactHookLists();
    freedSinceRelease += graveyard.size();
    graveyard.clear();
    if (memoryReleaseAllowed && releaseMemoryAfterFreeing != 0 && freedSinceRelease >= releaseMemoryAfterFreeing &&
        (memoryReleasedAt < 0 || unscaledTime - memoryReleasedAt >= 1.0)) {
        memoryReleasedAt = unscaledTime;
        freedSinceRelease = 0;
        profile.releasedMemory = ReleaseFreedMemory();
    }
    memoryReleaseAllowed = false;
    lap(profile.destroySeconds);
    inFrame = false;
    profile.totalSeconds = std::chrono::duration<double>(mark - frameStart).count();
    profile.routineResumes = scheduler.Resumes() - resumesBefore;
    frameProfile = profile;
}

bool Engine::SetClock(const ClockDef& def) {
    const std::string problem = def.Problem();
    if (!problem.empty()) {
        Log::Error("Clock set-up refused: " + problem);
        return false;
    }
    // Reached only by an accepted definition, which replaces the clock as a whole; a refused one
    // leaves the old clock in force.
    clock = def;
    return true;
}

// Drops the pointer only; the list does not own the systems.
void Engine::RemoveSystem(EngineSystem& system) {
    std::erase(systems, &system);
}

AssetDatabase& Engine::Assets() {
    if (!assets) {
        const Scope scope(*this);
        assets = std::make_unique<AssetDatabase>(*this, FindAssetsRoot().value_or(std::filesystem::path()));
    }
    return *assets;
}

PhysicsWorld& Engine::Physics() {
    if (!physics) {
        const Scope scope(*this);
        // The project's own set-up, when the assets folder has one; the defaults otherwise.
        PhysicsDefinition definition;
        std::error_code error;
        if (std::filesystem::exists(Assets().Root() / PhysicsSettings::path, error)) {
            auto loaded = Assets().LoadAsset<PhysicsSettings>(PhysicsSettings::path);
            if (loaded) {
                definition = loaded.Value()->Definition();
            } else {
                Log::Error("Physics settings not applied: " + loaded.Error().Message());
            }
        }
        physics = std::make_unique<PhysicsWorld>(definition, &scene);
        AddSystem(*physics);
    }
    return *physics;
}

SettingsStore& Engine::Settings() {
    // One store per engine, the same one the lower layers reach through `SettingsStore::Instance`.
    const Scope scope(*this);
    return SettingsStore::Instance();
}

SettingsStore& Engine::SetSettings(std::shared_ptr<SettingsStore> store) {
    const Scope scope(*this);
    SettingsStore::SetInstance(std::move(store));
    return SettingsStore::Instance();
}

void Engine::SetAssetsRoot(const std::filesystem::path& root) {
    const Scope scope(*this);
    assets = std::make_unique<AssetDatabase>(*this, root);
}

// --- Destruction -----------------------------------------------------------------------------------------------

void Engine::Destroy(Object& object) {
    // The flag doubles as "already queued", so asking twice adds one entry. The object itself
    // stays whole until ProcessDestroys.
    if (object.destroying) {
        return;
    }
    object.destroying = true;
    pendingDestroy.emplace_back(&object);
}

void Engine::DestroyImmediate(Object& object) {
    const Scope scope(*this);
    if (auto* sceneObject = dynamic_cast<SceneObject*>(&object)) {
        DestroyObjectNow(*sceneObject);
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        DestroyComponentNow(*component);
    }
    if (!inFrame) {
        freedSinceRelease += graveyard.size();
        graveyard.clear();
    }
}

void Engine::ProcessDestroys() {
    // Destroy hooks may ask for more destruction; it happens in this pass.
    for (std::size_t i = 0; i < pendingDestroy.size(); ++i) {
        // A queued child may have gone with its parent earlier in this pass, so the handle is
        // asked again and an empty one is skipped.
        Object* object = pendingDestroy[i].GetObject();
        if (object == nullptr) {
            continue;
        }
        if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
            DestroyObjectNow(*sceneObject);
        } else if (auto* component = dynamic_cast<Component*>(object)) {
            DestroyComponentNow(*component);
        }
    }
    pendingDestroy.clear();
}

// Takes ownership of an object already detached and invalidated, keeping its memory for code
// further up the stack that may still be running in it.
void Engine::Bury(std::unique_ptr<Object> object) {
    graveyard.push_back(std::move(object));
}

namespace {

// Lists a parent before its children, going depth first.
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children()) {
        CollectSubtree(child->GetSceneObject(), out);
    }
}

} // namespace

// Works in two passes: first the hooks run on a tree that is still whole, then the tree is taken
// apart. Hooks can thus still reach their neighbours, and no hook is called once the dismantling
// has begun.
void Engine::DestroyObjectNow(SceneObject& object) {
    // Slot zero marks an object that is no longer registered, so a repeated request ends here.
    if (object.slot == 0) {
        return;
    }
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    const bool hooks = object.GetScene().IsRunning();
    for (SceneObject* o : subtree) {
        // The whole subtree is marked before the first hook, so HooksRun refuses these objects and
        // a hook can tell that its neighbours are going too.
        o->destroying = true;
    }
    if (hooks) {
        for (SceneObject* o : subtree) {
            // By index, with the size read on each turn, since a hook may add or remove
            // components.
            for (std::size_t i = 0; i < o->components.size(); ++i) {
                auto* b = dynamic_cast<Behaviour*>(o->components[i].get());
                if (b == nullptr) {
                    continue;
                }
                if (b->live) {
                    Disable(*b);
                }
                if (b->awoken) {
                    // Cleared first so that a destroy request made inside OnDestroy does not call
                    // it again. A behaviour that was not awoken gets no OnDestroy.
                    b->awoken = false;
                    b->OnDestroy();
                }
                // After the hooks, so routines they start on this behaviour are stopped as well.
                scheduler.StopAll(*b);
            }
        }
    }
    // Hooks may have re-parented or destroyed parts of the subtree; collect again before taking it apart.
    subtree.clear();
    CollectSubtree(object, subtree);
    object.transform.Unlink();
    Scene& owner = object.GetScene();
    for (SceneObject* o : subtree) {
        for (auto& c : o->components) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                // Repeated here for what the first pass did not cover: behaviours of a scene that
                // is not running, and those that hooks added or enabled again.
                RemoveFromHookLists(*b);
                scheduler.StopAll(*b);
            }
            c->Invalidate();
        }
        o->transform.Invalidate();
        o->Invalidate();
        // The scene gives up ownership and the graveyard takes it, after the components, the
        // transform and the object have been invalidated in that order.
        Bury(owner.Remove(*o));
    }
}

void Engine::DestroyComponentNow(Component& component) {
    if (component.slot == 0) {
        return;
    }
    if (dynamic_cast<Transform*>(&component) != nullptr) {
        // A transform goes with its object only.
        DestroyObjectNow(component.GetSceneObject());
        return;
    }
    component.destroying = true;
    SceneObject& object = component.GetSceneObject();
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        if (object.GetScene().IsRunning()) {
            if (b->live) {
                Disable(*b);
            }
            if (b->awoken) {
                b->awoken = false;
                b->OnDestroy();
            }
        }
        RemoveFromHookLists(*b);
        scheduler.StopAll(*b);
    }
    component.Invalidate();
    auto it = std::find_if(object.components.begin(), object.components.end(),
                           [&component](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    if (it != object.components.end()) {
        object.GetScene().Index().Remove(component);
        Bury(std::move(*it));
        object.components.erase(it);
    }
}

void Engine::RaiseApplicationPause(bool paused) {
    const Scope scope(*this);
    // Handles, so that a handler destroying another behaviour (or adding one) cannot leave the walk dangling.
    std::vector<Ref<Behaviour>> receivers;
    for (Behaviour* behaviour : scene.FindObjectsOfType<Behaviour>()) {
        receivers.emplace_back(behaviour);
    }
    for (const Ref<Behaviour>& receiver : receivers) {
        if (Behaviour* behaviour = receiver.Get(); behaviour != nullptr && behaviour->IsActiveAndEnabled()) {
            behaviour->OnApplicationPause(paused);
        }
    }
}

void Engine::UnloadScene() {
    const Scope scope(*this);
    std::vector<SceneObject*> roots;
    for (Transform* root : scene.Roots()) {
        if (!root->GetSceneObject().keepAcrossLoads) {
            roots.push_back(&root->GetSceneObject());
        }
    }
    for (SceneObject* root : roots) {
        DestroyObjectNow(*root);
    }
    if (!inFrame) {
        freedSinceRelease += graveyard.size();
        graveyard.clear();
    }
}

// --- Copying templates -----------------------------------------------------------------------------------------

namespace {

/// Records the address and copier of each field in declaration order.
class FieldCollector final : public FieldVisitor {
public:
    struct Record {
        void* address;
        FieldCopier copy;
    };
    std::vector<Record> records;

    template <class T>
    void Add(T& value) {
        // The type is known only here, so the copier for it is stored next to the untyped address.
        // Two records can be paired only when they come from the same field of the same component
        // type.
        records.push_back(Record{&value, &CopyFieldValue<T>});
    }
    void Visit(const char*, bool& v) override { Add(v); }
    void Visit(const char*, int& v) override { Add(v); }
    void Visit(const char*, float& v) override { Add(v); }
    void Visit(const char*, std::string& v) override { Add(v); }
    void Visit(const char*, Vector2& v) override { Add(v); }
    void Visit(const char*, Vector2Int& v) override { Add(v); }
    void Visit(const char*, Vector3& v) override { Add(v); }
    void Visit(const char*, Quaternion& v) override { Add(v); }
    void Visit(const char*, Color& v) override { Add(v); }
    void Visit(const char*, AnimationCurve& v) override { Add(v); }
    void Visit(const char*, Gradient& v) override { Add(v); }
    void Visit(const char*, RefField& v) override { records.push_back(Record{v.Address(), v.Copier()}); }
    void Visit(const char*, ArrayField& v) override { records.push_back(Record{v.Address(), v.Copier()}); }
    void Visit(const char*, StructField& v) override { records.push_back(Record{v.Address(), v.Copier()}); }
    void Visit(const char*, EnumField& v) override { records.push_back(Record{v.Address(), v.Copier()}); }
};

/// Points every handle that names an object of the copied tree at that object's copy.
class RefRemapper final : public ReferenceVisitor {
public:
    using ReferenceVisitor::Visit;
    explicit RefRemapper(const std::unordered_map<const Object*, Object*>& copies) : copies(copies) {}
    void Visit(const char*, RefField& v) override {
        // Null and objects outside the copied trees are not in the map, so those references stay
        // as copied. A reference to the source's own child is turned to the child's copy.
        auto it = copies.find(v.Get());
        if (it != copies.end()) {
            v.Set(it->second);
        }
    }
    void Visit(const char*, ArrayField& v) override {
        for (std::size_t i = 0; i < v.Size(); ++i) {
            // The element visits this same object again, so references nested in arrays of structs
            // are reached too.
            v.VisitElement(*this, i);
        }
    }
    void Visit(const char*, StructField& v) override { v.VisitFields(*this); }

private:
    // Borrowed from the caller; the map must outlive the remapper.
    const std::unordered_map<const Object*, Object*>& copies;
};

} // namespace

std::vector<SceneObject*> Engine::InstantiateTrees(const std::vector<const SceneObject*>& originals,
                                                   Transform* parent) {
    const Scope scope(*this);
    std::unordered_map<const Object*, Object*> copies;
    std::vector<std::pair<Component*, Component*>> pairs;

    // The source trees are listed before anything is made, so a copy placed inside its own source (a prefab
    // instantiated under itself) is not walked as part of what it copies.
    struct Entry {
        const SceneObject* source;
        /// The entry whose copy this one's copy goes under, or none for a root.
        std::size_t parent;
    };
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<Entry> entries;
    std::vector<std::size_t> rootEntries;
    for (const SceneObject* original : originals) {
        rootEntries.push_back(entries.size());
        entries.push_back(Entry{original, none});
        for (std::size_t i = entries.size() - 1; i < entries.size(); ++i) {
            for (Transform* child : entries[i].source->transform.Children()) {
                entries.push_back(Entry{&child->GetSceneObject(), i});
            }
        }
    }
    // Breadth-first order puts every parent before its children, and children in their order.

    ++constructing;
    std::vector<SceneObject*> made(entries.size(), nullptr);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SceneObject& source = *entries[i].source;
        Transform* under = entries[i].parent == none ? parent : &made[entries[i].parent]->transform;
        SceneObject& copy = scene.CreateObject(source.Name());
        made[i] = &copy;
        copy.layer = source.layer;
        copy.tag = source.tag;
        copy.hideInHierarchy = source.hideInHierarchy;
        copy.keepAcrossLoads = source.keepAcrossLoads;
        copy.activeSelf = source.activeSelf;
        copy.transform.localPosition = source.transform.localPosition;
        copy.transform.localRotation = source.transform.localRotation;
        copy.transform.localScale = source.transform.localScale;
        copy.transform.Unlink();
        copy.transform.LinkUnder(under);
        copy.activeInHierarchy = copy.activeSelf && (under == nullptr || under->GetSceneObject().activeInHierarchy);
        copies[&source] = &copy;
        copies[&source.transform] = &copy.transform;
        for (const auto& component : source.components) {
            const Component& original = *component;
            Component* madeComponent = ComponentRegistry::FactoryOf(typeid(original))(copy);
            if (auto* b = dynamic_cast<Behaviour*>(component.get())) {
                static_cast<Behaviour*>(madeComponent)->enabled = b->enabled;
            }
            copies[component.get()] = madeComponent;
            pairs.emplace_back(component.get(), madeComponent);
        }
    }
    std::vector<SceneObject*> roots;
    for (std::size_t i : rootEntries) {
        roots.push_back(made[i]);
    }

    FieldCollector from;
    FieldCollector to;
    RefRemapper remap(copies);
    for (auto& [source, copy] : pairs) {
        from.records.clear();
        to.records.clear();
        source->Fields(from);
        copy->Fields(to);
        for (std::size_t i = 0; i < from.records.size() && i < to.records.size(); ++i) {
            from.records[i].copy(from.records[i].address, to.records[i].address);
        }
        copy->Fields(remap);
    }
    --constructing;

    for (SceneObject* root : roots) {
        root->transform.MarkChanged();
    }
    for (SceneObject* root : roots) {
        if (HooksRun(*root)) {
            AwakenTree(*root);
        }
    }
    return roots;
}

SceneObject& Engine::Instantiate(const SceneObject& original, Transform* parent) {
    return *InstantiateTrees({&original}, parent).front();
}

SceneObject& Engine::Instantiate(const SceneObject& original, Transform* parent, const Vector3& position,
                                 const Quaternion& rotation) {
    const Scope scope(*this);
    ++constructing;
    SceneObject& copy = Instantiate(original, parent);
    copy.transform.SetPositionAndRotation(position, rotation);
    --constructing;
    if (HooksRun(copy)) {
        AwakenTree(copy);
    }
    return copy;
}

void Engine::AwakenTree(SceneObject& root) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    // Gathered as handles before the first hook, because an Awake may destroy components or change
    // the tree.
    std::vector<Ref<Behaviour>> behaviours;
    for (SceneObject* o : subtree) {
        if (!o->activeInHierarchy) {
            continue;
        }
        for (auto& c : o->components) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                behaviours.emplace_back(b);
            }
        }
    }
    for (const Ref<Behaviour>& ref : behaviours) {
        Behaviour* b = ref.Get();
        // Checked again at its turn: an earlier Awake may have destroyed this behaviour, awoken it
        // or deactivated its object.
        if (b != nullptr && !b->awoken && !b->IsDestroying() && b->GetSceneObject().activeInHierarchy) {
            Awaken(*b);
        }
    }
}

Component* Engine::CorrespondingComponent(const Component& original, SceneObject& copy) {
    // The copy's root mirrors the original's object component for component.
    if (dynamic_cast<const Transform*>(&original) != nullptr) {
        return &copy.transform;
    }
    const auto& source = original.GetSceneObject().components;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i].get() == &original) {
            // Matched by position: the third component of the original gives the third of the
            // copy. This holds only while both lists are in the order they had at the copying, so
            // it must be asked before either changes.
            return copy.components[i].get();
        }
    }
    return nullptr;
}

} // namespace powder
