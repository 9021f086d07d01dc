// The physics world's contacts: one record per Bullet manifold, the comparison of the pairs touching after a
// step with those touching after the step before, the pairs a rebuild suspends, and the delivery of the contact
// and trigger callbacks to both sides' behaviours. Private to the physics module.
//
// It hears of manifolds from Bullet's dispatcher (see BulletWorld) and knows nothing of how bodies are kept.
// Whoever changes Bullet's world says what a touching pair that Bullet lets go of becomes (`Parting`); the
// grain parking hands in the pairs it keeps as stays (`AddStay`).
#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSlots.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace powder {

class SceneObject;

class PhysicsWorld::Contacts {
public:
    /// The scene whose stamps say when nothing moved or no listener changed; none for a world made on its own.
    const Scene* scene = nullptr;

    struct PairRecord {
        btPersistentManifold* manifold = nullptr;
        /// The colliders as named when the contact began (a compound body names the part that touched).
        Collider* a = nullptr;
        Collider* b = nullptr;
        /// Whether the manifold holds points now, kept up to date by Bullet's started and ended callbacks.
        bool nowTouching = false;
        // Noted when the contact begins, and good while the record lives (it goes with either side).
        Ref<Collider> refA;
        Ref<Collider> refB;
        const BodySlot* bodyA = nullptr;
        const BodySlot* bodyB = nullptr;
        const SceneObject* objectA = nullptr;
        const SceneObject* objectB = nullptr;
        bool touching = false;
        bool trigger = false;
        /// Whether each object has a behaviour that hears contacts, as of `seenListenerStamp`.
        bool listenA = false;
        bool listenB = false;
    };

    struct RawPoint {
        Vector3 point;
        /// From b towards a.
        Vector3 normal;
        float separation;
    };

    /// A touching pair whose manifold Bullet let go of, as it stood: the record (without its manifold) and up to
    /// four of its points.
    struct KeptPair {
        PairRecord record;
        RawPoint points[4];
        std::uint32_t pointCount = 0;
    };

    /// What a pair that touches becomes when Bullet lets go of its manifold, by what let it go: nothing when a
    /// side leaves the world (destroyed or deactivated); an end when the sides part inside a step; a suspension
    /// when a rebuild (shape, scale, layer or body change) drops it; kept, when a body is parked.
    enum class Parting : std::uint8_t { Silent, Ends, Suspends, Kept };

    /// Sets what parting pairs become for as long as it lives.
    class PartingScope {
    public:
        PartingScope(Contacts& contacts, Parting parting) : contacts(contacts), before(contacts.parting) {
            contacts.parting = parting;
        }
        ~PartingScope() { contacts.parting = before; }
        PartingScope(const PartingScope&) = delete;
        PartingScope& operator=(const PartingScope&) = delete;

    private:
        Contacts& contacts;
        Parting before;
    };

    Contacts() = default;
    Contacts(const Contacts&) = delete;
    Contacts& operator=(const Contacts&) = delete;

    // --- Manifolds, as Bullet makes and releases them ------------------------------------------------------

    void ManifoldCreated(btPersistentManifold* manifold);
    void ManifoldReleased(btPersistentManifold* manifold);
    /// Bullet's global callbacks for a manifold that starts or stops holding points.
    static void ContactStarted(btPersistentManifold* const& manifold);
    static void ContactEnded(btPersistentManifold* const& manifold);

    /// Around Bullet's step: manifolds that start or stop touching are heard, and pairs that part end.
    void StepBegins();
    void StepEnded();

    /// The pairs kept since this was last emptied (see `Parting::Kept`).
    std::vector<KeptPair>& Kept() { return kept; }

    /// A collider left the world: delivery checks the pairs it lists again.
    void ColliderRemoved() { ++removals; }

    /// The pair, dropped between steps while it touched, goes on if it touches again after the next step.
    void Suspend(const PairRecord& record);

    /// Notes whether each side has a behaviour that hears contacts now.
    static void NoteListeners(PairRecord& record);

    // --- The news of a step ----------------------------------------------------------------------------------

    /// Compares the manifolds' records with the last comparison: the callbacks of step `step`, just taken.
    void Compare(std::uint64_t step);
    /// Whether listeners changed since the comparison before the last.
    bool ListenersChanged() const { return listenersChanged; }
    /// Pairs kept outside Bullet's world go on touching: counted, and heard as stays by those who listen.
    void AddTouching(std::size_t count) { touchingCount += count; }
    void AddStay(const PairRecord& record, const RawPoint* points, std::uint32_t count);
    /// Suspended pairs that did not touch again in this step's comparison end now, before this step's news.
    void EndSuspended();
    /// Calls the hooks: the pairs that Bullet or a rebuild dropped first, then the comparison's.
    void Deliver();

    std::size_t PairCount() const { return records.size(); }
    std::size_t TouchingCount() const { return touchingCount; }
    std::size_t CallbackCount() const { return callbackCount; }

private:
    enum class Phase : std::uint8_t { Enter, Stay, Exit };

    /// A callback to deliver, held by handles so that changes made by earlier callbacks are seen.
    struct PendingCallback {
        Phase phase;
        bool trigger;
        Ref<Collider> a;
        Ref<Collider> b;
        /// Velocity of b relative to a.
        Vector3 relativeVelocity;
        std::uint32_t firstPoint = 0;
        std::uint32_t pointCount = 0;
        /// Which sides had listeners when the list was made; looked at again if listeners changed since.
        bool listenA = true;
        bool listenB = true;
        /// The pair's colliders by instance, lower first: the order in which a step's news is delivered.
        std::uint64_t firstId = 0;
        std::uint64_t secondId = 0;
    };

    /// Pairs that a rebuild or a return from parking dropped while they touched; resumed ones go on as stays.
    struct SuspendedPair {
        PendingCallback callback;
        bool resumed = false;
    };

    /// A suspended pair is known by its colliders' instance ids, lower first: never by their addresses, which the
    /// allocator may hand to a new collider as soon as a destroyed one is freed, and the new one would go on
    /// with the old one's contact instead of beginning its own.
    using SuspendKey = std::tuple<std::uint64_t, std::uint64_t, bool>;
    static SuspendKey KeyOf(const PairRecord& record);

    void TouchChanged(const btPersistentManifold* manifold, bool touching);

    /// A callback of the pair `record` names; its place in the delivery order is set by the pair.
    static PendingCallback CallbackFor(const PairRecord& record, Phase phase, const Vector3& relativeVelocity);

    /// Puts a step's callbacks in the order of their pairs, when any begins or ends: Bullet lists pairs in the
    /// order it found them, which hangs on when bodies entered its world; the game hears news in an order of
    /// its own (which grain a mover takes first, say), whichever way the grains came.
    static void PutInOrder(std::vector<PendingCallback>& list);

    /// The velocity `body` started the compared step with.
    Vector3 VelocityOf(const BodySlot* body) const;

    /// Takes the pair out of the suspended ones; true when it was one of them.
    bool Resume(const PairRecord& record);

    /// Still both here: alive and taking part (a collider removed since hears nothing more of the pair). Both
    /// were when the list was made, so only a removal since then calls for a look.
    bool BothPresent(const PendingCallback& callback) const;

    /// Calls one side's hooks; false when a hook removed either side.
    bool DeliverSide(const PendingCallback& callback, bool sideA);

    void Deliver(std::vector<PendingCallback>& list);

    std::vector<PairRecord> records;
    std::unordered_map<const btPersistentManifold*, std::size_t> recordIndex;
    Parting parting = Parting::Silent;
    std::vector<KeptPair> kept;
    std::vector<PendingCallback> callbacks;
    std::vector<PendingCallback> endedExits;
    std::vector<SuspendedPair> suspended;
    std::map<SuspendKey, std::size_t> suspendedIndex;
    std::vector<RawPoint> points;
    std::vector<ContactPoint> scratch;
    /// The step the last comparison was of.
    std::uint64_t comparedStep = 0;
    /// Counts colliders leaving the world, so that delivery knows when to check its pairs again.
    std::uint64_t removals = 0;
    std::uint64_t removalsAtListing = 0;
    std::uint64_t seenListenerStamp = 0;
    std::uint64_t ContactListenerStamp() const { return scene != nullptr ? scene->ContactListenerStamp() : 0; }
    bool listenersChanged = false;
    std::size_t touchingCount = 0;
    std::size_t callbackCount = 0;
    /// The contacts of the world inside its simulation step: Bullet reports manifolds that start or stop
    /// touching through global callbacks, and only one world steps at a time.
    static inline thread_local Contacts* steppingWorld = nullptr;
};

} // namespace powder
