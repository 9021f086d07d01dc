#include "engine/physics/PhysicsContacts.h"

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace powder {

void PhysicsWorld::Contacts::ManifoldCreated(btPersistentManifold* manifold) {
    PairRecord record;
    record.manifold = manifold;
    record.trigger = !manifold->getBody0()->hasContactResponse() || !manifold->getBody1()->hasContactResponse();
    recordIndex.emplace(manifold, records.size());
    records.push_back(record);
}

void PhysicsWorld::Contacts::ContactStarted(btPersistentManifold* const& manifold) {
    if (steppingWorld != nullptr) {
        steppingWorld->TouchChanged(manifold, true);
    }
}

void PhysicsWorld::Contacts::ContactEnded(btPersistentManifold* const& manifold) {
    if (steppingWorld != nullptr) {
        steppingWorld->TouchChanged(manifold, false);
    }
}

void PhysicsWorld::Contacts::TouchChanged(const btPersistentManifold* manifold, bool touching) {
    auto it = recordIndex.find(manifold);
    if (it != recordIndex.end()) {
        records[it->second].nowTouching = touching;
    }
}

void PhysicsWorld::Contacts::StepBegins() {
    parting = Parting::Ends;
    steppingWorld = this;
}

void PhysicsWorld::Contacts::StepEnded() {
    steppingWorld = nullptr;
    parting = Parting::Silent;
}

void PhysicsWorld::Contacts::ManifoldReleased(btPersistentManifold* manifold) {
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
    if (record.touching) {
        switch (parting) {
        case Parting::Silent:
            break;
        case Parting::Ends:
            endedExits.push_back(CallbackFor(record, Phase::Exit, Vector3::zero()));
            break;
        case Parting::Suspends:
            // A rebuild between steps only suspends the pair: touching again after the next step, it goes on.
            Suspend(record);
            break;
        case Parting::Kept: {
            KeptPair& pair = kept.emplace_back();
            pair.record = record;
            pair.record.manifold = nullptr;
            const int count = std::min(manifold->getNumContacts(), 4);
            for (int i = 0; i < count; ++i) {
                const btManifoldPoint& p = manifold->getContactPoint(i);
                // A record names the manifold's first side first, as the comparison does.
                const Vector3 middle =
                    (FromBullet(p.getPositionWorldOnA()) + FromBullet(p.getPositionWorldOnB())) * 0.5f;
                pair.points[pair.pointCount++] = RawPoint{middle, FromBullet(p.m_normalWorldOnB), p.getDistance()};
            }
            break;
        }
        }
    }
    if (index + 1 != records.size()) {
        records[index] = records.back();
        recordIndex[records[index].manifold] = index;
    }
    records.pop_back();
}

Vector3 PhysicsWorld::Contacts::VelocityOf(const BodySlot* body) const {
    return body != nullptr ? body->velocityAtStart[comparedStep & 1] : Vector3::zero();
}

void PhysicsWorld::Contacts::NoteListeners(PairRecord& record) {
    record.listenA = record.objectA->contactListeners != 0;
    record.listenB = record.objectB->contactListeners != 0;
}

void PhysicsWorld::Contacts::Compare(std::uint64_t step) {
    comparedStep = step;
    callbacks.clear();
    points.clear();
    touchingCount = 0;
    listenersChanged = ContactListenerStamp() != seenListenerStamp;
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
}

PhysicsWorld::Contacts::PendingCallback PhysicsWorld::Contacts::CallbackFor(const PairRecord& record, Phase phase,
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

void PhysicsWorld::Contacts::PutInOrder(std::vector<PendingCallback>& list) {
    const bool news =
        std::any_of(list.begin(), list.end(), [](const PendingCallback& c) { return c.phase != Phase::Stay; });
    if (!news) {
        return;
    }
    std::stable_sort(list.begin(), list.end(), [](const PendingCallback& x, const PendingCallback& y) {
        return std::tie(x.firstId, x.secondId, x.trigger) < std::tie(y.firstId, y.secondId, y.trigger);
    });
}

bool PhysicsWorld::Contacts::Resume(const PairRecord& record) {
    auto it = suspendedIndex.find(KeyOf(record));
    if (it == suspendedIndex.end()) {
        return false;
    }
    SuspendedPair& pair = suspended[it->second];
    suspendedIndex.erase(it);
    pair.resumed = true;
    return true;
}

PhysicsWorld::Contacts::SuspendKey PhysicsWorld::Contacts::KeyOf(const PairRecord& record) {
    const std::uint64_t a = record.a != nullptr ? record.a->GetInstanceID() : 0;
    const std::uint64_t b = record.b != nullptr ? record.b->GetInstanceID() : 0;
    return {std::min(a, b), std::max(a, b), record.trigger};
}

void PhysicsWorld::Contacts::Suspend(const PairRecord& record) {
    if (!suspendedIndex.emplace(KeyOf(record), suspended.size()).second) {
        return;
    }
    suspended.push_back(SuspendedPair{CallbackFor(record, Phase::Exit, Vector3::zero()), false});
}

void PhysicsWorld::Contacts::EndSuspended() {
    for (const SuspendedPair& pair : suspended) {
        if (!pair.resumed) {
            endedExits.push_back(pair.callback);
        }
    }
    suspended.clear();
    suspendedIndex.clear();
}

void PhysicsWorld::Contacts::AddStay(const PairRecord& record, const RawPoint* stayPoints, std::uint32_t count) {
    PendingCallback callback = CallbackFor(record, Phase::Stay, VelocityOf(record.bodyB) - VelocityOf(record.bodyA));
    if (!record.trigger) {
        callback.firstPoint = static_cast<std::uint32_t>(points.size());
        points.insert(points.end(), stayPoints, stayPoints + count);
        callback.pointCount = count;
    }
    callbacks.push_back(callback);
}

bool PhysicsWorld::Contacts::BothPresent(const PendingCallback& callback) const {
    if (removals == removalsAtListing) {
        return true;
    }
    const Collider* a = callback.a.Get();
    const Collider* b = callback.b.Get();
    return a != nullptr && b != nullptr && a->slot != nullptr && b->slot != nullptr;
}

bool PhysicsWorld::Contacts::DeliverSide(const PendingCallback& callback, bool sideA) {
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

void PhysicsWorld::Contacts::Deliver(std::vector<PendingCallback>& list) {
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

void PhysicsWorld::Contacts::Deliver() {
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
