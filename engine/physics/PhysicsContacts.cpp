// Contacts: one record per Bullet manifold, the comparison of the pairs touching now with those touching after
// the previous step, suspended pairs, and the delivery of the callbacks to both sides' behaviours.
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace powder {

namespace {

/// What a collision object stands for, by the instance of its component: the same whenever it entered Bullet.
std::uint64_t Identity(const btCollisionObject* object) {
    if (object->getUserIndex() == KindBody) {
        return static_cast<const BodySlot*>(object->getUserPointer())->rigidbody->GetInstanceID();
    }
    return static_cast<const ColliderSlot*>(object->getUserPointer())->collider->GetInstanceID();
}

std::pair<std::uint64_t, std::uint64_t> PairIdentity(const btPersistentManifold* manifold) {
    const std::uint64_t a = Identity(manifold->getBody0());
    const std::uint64_t b = Identity(manifold->getBody1());
    return a < b ? std::pair(a, b) : std::pair(b, a);
}

} // namespace

btScalar PhysicsWorld::Impl::Solver::solveGroup(btCollisionObject** bodies, int numBodies,
                                                btPersistentManifold** manifolds, int numManifolds,
                                                btTypedConstraint** constraints, int numConstraints,
                                                const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                                btDispatcher* dispatcher) {
    sorted.assign(manifolds, manifolds + numManifolds);
    std::sort(sorted.begin(), sorted.end(), [](const btPersistentManifold* a, const btPersistentManifold* b) {
        return PairIdentity(a) < PairIdentity(b);
    });
    return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, sorted.data(), numManifolds, constraints,
                                                           numConstraints, info, debugDrawer, dispatcher);
}

void PhysicsWorld::Impl::ManifoldCreated(btPersistentManifold* manifold) {
    PairRecord record;
    record.manifold = manifold;
    record.trigger = !manifold->getBody0()->hasContactResponse() || !manifold->getBody1()->hasContactResponse();
    recordIndex.emplace(manifold, records.size());
    records.push_back(record);
}

void PhysicsWorld::Impl::ContactStarted(btPersistentManifold* const& manifold) {
    if (steppingWorld != nullptr) {
        steppingWorld->TouchChanged(manifold, true);
    }
}

void PhysicsWorld::Impl::ContactEnded(btPersistentManifold* const& manifold) {
    if (steppingWorld != nullptr) {
        steppingWorld->TouchChanged(manifold, false);
    }
}

void PhysicsWorld::Impl::TouchChanged(const btPersistentManifold* manifold, bool touching) {
    auto it = recordIndex.find(manifold);
    if (it != recordIndex.end()) {
        records[it->second].nowTouching = touching;
    }
}

void PhysicsWorld::Impl::ManifoldReleased(btPersistentManifold* manifold) {
    auto it = recordIndex.find(manifold);
    if (it == recordIndex.end()) {
        return;
    }
    const std::size_t index = it->second;
    recordIndex.erase(it);
    const PairRecord& record = records[index];
    // Bullet drops a pair during the step when the sides part; a pair rebuilt for a layer, shape or body
    // change ends too. Only a side taken out of the world (destroyed or deactivated) ends in silence; and a
    // side going away during a rebuild hears nothing either, as delivery checks that both are still here.
    // A body being parked keeps its touching pairs as they are.
    if (record.touching && parking) {
        KeepParked(record, *manifold);
    } else if (record.touching && stepping) {
        endedExits.push_back(CallbackFor(record, Phase::Exit, Vector3::zero()));
    } else if (record.touching && refreshing) {
        // A rebuild between steps only suspends the pair: touching again after the next step, it goes on.
        Suspend(record);
    }
    if (index + 1 != records.size()) {
        records[index] = records.back();
        recordIndex[records[index].manifold] = index;
    }
    records.pop_back();
}

Vector3 PhysicsWorld::Impl::VelocityOf(const BodySlot* body) const {
    // Called after the step count moved on: the step just taken is the one before `nextStep`.
    return body != nullptr ? body->velocityAtStart[(nextStep - 1) & 1] : Vector3::zero();
}

void PhysicsWorld::Impl::NoteListeners(PairRecord& record) {
    record.listenA = record.objectA->contactListeners != 0;
    record.listenB = record.objectB->contactListeners != 0;
}

void PhysicsWorld::Impl::Compare() {
    callbacks.clear();
    points.clear();
    touchingCount = 0;
    const bool listenersChanged = ContactListenerStamp() != seenListenerStamp;
    seenListenerStamp = ContactListenerStamp();
    // A flat walk over the records: only pairs that touch, or touched, read anything more.
    for (PairRecord& record : records) {
        const bool touching = record.nowTouching;
        if (!touching && !record.touching) {
            continue;
        }
        Phase phase = Phase::Stay;
        if (touching && !record.touching) {
            if (record.manifold->getNumContacts() == 0) {
                continue;
            }
            const btManifoldPoint& first = record.manifold->getContactPoint(0);
            record.a = ColliderOf(record.manifold->getBody0(), first.m_index0);
            record.b = ColliderOf(record.manifold->getBody1(), first.m_index1);
            if (record.a == nullptr || record.b == nullptr) {
                continue;
            }
            record.objectA = &record.a->GetSceneObject();
            record.objectB = &record.b->GetSceneObject();
            record.refA = record.a;
            record.refB = record.b;
            record.bodyA = record.a->slot->body;
            record.bodyB = record.b->slot->body;
            NoteListeners(record);
            record.touching = true;
            phase = Resume(record) ? Phase::Stay : Phase::Enter;
        } else {
            if (listenersChanged) {
                NoteListeners(record);
            }
            if (!touching) {
                record.touching = false;
                phase = Phase::Exit;
            }
        }
        touchingCount += touching ? 1 : 0;
        if (!record.listenA && !record.listenB) {
            continue;
        }
        PendingCallback callback = CallbackFor(record, phase, VelocityOf(record.bodyB) - VelocityOf(record.bodyA));
        if (!record.trigger && phase != Phase::Exit) {
            callback.firstPoint = static_cast<std::uint32_t>(points.size());
            const int count = record.manifold->getNumContacts();
            for (int i = 0; i < count; ++i) {
                const btManifoldPoint& p = record.manifold->getContactPoint(i);
                const Vector3 middle =
                    (FromBullet(p.getPositionWorldOnA()) + FromBullet(p.getPositionWorldOnB())) * 0.5f;
                points.push_back(RawPoint{middle, FromBullet(p.m_normalWorldOnB), p.getDistance()});
            }
            callback.pointCount = static_cast<std::uint32_t>(count);
        }
        callbacks.push_back(callback);
    }
    CompareParked(listenersChanged);
}

PhysicsWorld::Impl::PendingCallback PhysicsWorld::Impl::CallbackFor(const PairRecord& record, Phase phase,
                                                                    const Vector3& relativeVelocity) {
    PendingCallback callback{phase, record.trigger, record.refA, record.refB, relativeVelocity};
    callback.listenA = record.listenA;
    callback.listenB = record.listenB;
    const std::uint64_t a = record.a != nullptr ? record.a->GetInstanceID() : 0;
    const std::uint64_t b = record.b != nullptr ? record.b->GetInstanceID() : 0;
    callback.firstId = std::min(a, b);
    callback.secondId = std::max(a, b);
    return callback;
}

void PhysicsWorld::Impl::PutInOrder(std::vector<PendingCallback>& list) {
    const bool news =
        std::any_of(list.begin(), list.end(), [](const PendingCallback& c) { return c.phase != Phase::Stay; });
    if (!news) {
        return;
    }
    std::stable_sort(list.begin(), list.end(), [](const PendingCallback& x, const PendingCallback& y) {
        return std::tie(x.firstId, x.secondId, x.trigger) < std::tie(y.firstId, y.secondId, y.trigger);
    });
}

bool PhysicsWorld::Impl::Resume(const PairRecord& record) {
    auto it = suspendedIndex.find(KeyOf(record));
    if (it == suspendedIndex.end()) {
        return false;
    }
    SuspendedPair& pair = suspended[it->second];
    suspendedIndex.erase(it);
    pair.resumed = true;
    return true;
}

PhysicsWorld::Impl::SuspendKey PhysicsWorld::Impl::KeyOf(const PairRecord& record) {
    const std::uint64_t a = record.a != nullptr ? record.a->GetInstanceID() : 0;
    const std::uint64_t b = record.b != nullptr ? record.b->GetInstanceID() : 0;
    return {std::min(a, b), std::max(a, b), record.trigger};
}

void PhysicsWorld::Impl::Suspend(const PairRecord& record) {
    if (!suspendedIndex.emplace(KeyOf(record), suspended.size()).second) {
        return;
    }
    suspended.push_back(SuspendedPair{CallbackFor(record, Phase::Exit, Vector3::zero()), false});
}

void PhysicsWorld::Impl::EndSuspended() {
    for (const SuspendedPair& pair : suspended) {
        if (!pair.resumed) {
            endedExits.push_back(pair.callback);
        }
    }
    suspended.clear();
    suspendedIndex.clear();
}

void PhysicsWorld::Impl::CompareParked(bool listenersChanged) {
    touchingCount += parkedPairCount;
    if (parkedPairCount == 0) {
        return;
    }
    if (listenersChanged) {
        listeningParked.clear();
        for (std::uint32_t id = 0; id < parkedPairs.size(); ++id) {
            ParkedPair& pair = parkedPairs[id];
            pair.listenIndex = -1;
            if (pair.live) {
                NoteListeners(pair.record);
                if (pair.record.listenA || pair.record.listenB) {
                    pair.listenIndex = static_cast<std::int32_t>(listeningParked.size());
                    listeningParked.push_back(id);
                }
            }
        }
    }
    for (const std::uint32_t id : listeningParked) {
        const ParkedPair& pair = parkedPairs[id];
        const PairRecord& record = pair.record;
        PendingCallback callback =
            CallbackFor(record, Phase::Stay, VelocityOf(record.bodyB) - VelocityOf(record.bodyA));
        if (!record.trigger) {
            callback.firstPoint = static_cast<std::uint32_t>(points.size());
            points.insert(points.end(), pair.points, pair.points + pair.pointCount);
            callback.pointCount = pair.pointCount;
        }
        callbacks.push_back(callback);
    }
}

bool PhysicsWorld::Impl::BothPresent(const PendingCallback& callback) const {
    if (removals == removalsAtListing) {
        return true;
    }
    const Collider* a = callback.a.Get();
    const Collider* b = callback.b.Get();
    return a != nullptr && b != nullptr && a->slot != nullptr && b->slot != nullptr;
}

bool PhysicsWorld::Impl::DeliverSide(const PendingCallback& callback, bool sideA) {
    if (!(sideA ? callback.listenA : callback.listenB) && ContactListenerStamp() == seenListenerStamp) {
        return true;
    }
    Collider& self = sideA ? *callback.a : *callback.b;
    Collider& other = sideA ? *callback.b : *callback.a;
    SceneObject& target = self.GetSceneObject();
    if (target.contactListeners == 0) {
        return true;
    }
    Collision record;
    if (!callback.trigger) {
        scratch.clear();
        for (std::uint32_t i = 0; i < callback.pointCount; ++i) {
            const RawPoint& p = points[callback.firstPoint + i];
            scratch.push_back(ContactPoint{p.point, sideA ? p.normal : -p.normal, p.separation, &self, &other});
        }
        record.collider = &other;
        record.rigidbody = other.AttachedRigidbody();
        record.sceneObject = &other.GetSceneObject();
        record.transform = &other.GetTransform();
        record.relativeVelocity = sideA ? callback.relativeVelocity : -callback.relativeVelocity;
        record.contacts = scratch;
    }
    // By index: a hook may add components.
    for (std::size_t i = 0; i < target.components.size(); ++i) {
        auto* behaviour = dynamic_cast<Behaviour*>(target.components[i].get());
        if (behaviour == nullptr || !behaviour->live || (behaviour->hooks & Behaviour::HookContact) == 0) {
            continue;
        }
        if (callback.trigger) {
            switch (callback.phase) {
            case Phase::Enter:
                behaviour->OnTriggerEnter(other);
                break;
            case Phase::Stay:
                behaviour->OnTriggerStay(other);
                break;
            case Phase::Exit:
                behaviour->OnTriggerExit(other);
                break;
            }
        } else {
            switch (callback.phase) {
            case Phase::Enter:
                behaviour->OnCollisionEnter(record);
                break;
            case Phase::Stay:
                behaviour->OnCollisionStay(record);
                break;
            case Phase::Exit:
                behaviour->OnCollisionExit(record);
                break;
            }
        }
        if (!BothPresent(callback)) {
            return false;
        }
    }
    return true;
}

void PhysicsWorld::Impl::Deliver(std::vector<PendingCallback>& list) {
    callbackCount = 0;
    for (const PendingCallback& callback : list) {
        if (!BothPresent(callback)) {
            continue;
        }
        ++callbackCount;
        if (DeliverSide(callback, true)) {
            DeliverSide(callback, false);
        }
    }
}

void PhysicsWorld::Impl::Deliver() {
    // Pairs that Bullet or a rebuild dropped come first, then this step's comparison. The dropped pairs'
    // sides may have gone since: check them all.
    std::vector<PendingCallback> exits;
    std::swap(exits, endedExits);
    PutInOrder(exits);
    PutInOrder(callbacks);
    removalsAtListing = removals - 1;
    Deliver(exits);
    std::vector<PendingCallback> now;
    std::swap(now, callbacks);
    removalsAtListing = removals;
    Deliver(now);
    std::swap(now, callbacks);
}

} // namespace powder
