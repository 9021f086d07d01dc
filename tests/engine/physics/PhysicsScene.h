#pragma once

// Small scenes for physics tests: boxes, spheres and a behaviour that writes down every contact callback.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace powder::testing {

/// Writes down each callback as "Hook:OtherObject", and keeps what the last contact record said.
class ContactRecorder : public Behaviour {
public:
    std::vector<std::string> log;
    Vector3 enterNormal;
    Vector3 enterRelativeVelocity;
    std::size_t enterPoints = 0;
    Collider* enterCollider = nullptr;
    Rigidbody* enterRigidbody = nullptr;

    int Count(std::string_view hook) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [hook](const std::string& entry) {
            return entry.compare(0, entry.find(':'), hook) == 0;
        }));
    }
    /// The log without the stay entries, which come once per step.
    std::vector<std::string> Changes() const {
        std::vector<std::string> out;
        for (const std::string& entry : log) {
            if (entry.find("Stay") == std::string::npos) {
                out.push_back(entry);
            }
        }
        return out;
    }

    void OnCollisionEnter(const Collision& c) override {
        Note("CollisionEnter", c);
        enterNormal = c.contacts.empty() ? Vector3::zero() : c.contacts[0].normal;
        enterRelativeVelocity = c.relativeVelocity;
        enterPoints = c.ContactCount();
        enterCollider = c.collider;
        enterRigidbody = c.rigidbody;
    }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c); }
    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }

private:
    void Note(const char* hook, const Collision& c) {
        log.push_back(std::string(hook) + ":" + c.GetSceneObject().Name());
    }
    void Note(const char* hook, Collider& other) {
        log.push_back(std::string(hook) + ":" + other.GetSceneObject().Name());
    }
};

inline SceneObject& MakeBox(Engine& engine, const std::string& name, const Vector3& position, const Vector3& size,
                            bool trigger = false) {
    SceneObject& object = engine.GetScene().CreateObject(name);
    object.GetTransform().SetPosition(position);
    auto* box = object.AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return object;
}

inline SceneObject& MakeSphere(Engine& engine, const std::string& name, const Vector3& position, float radius,
                               bool body = true) {
    SceneObject& object = engine.GetScene().CreateObject(name);
    object.GetTransform().SetPosition(position);
    if (body) {
        object.AddComponent<Rigidbody>();
    }
    object.AddComponent<SphereCollider>()->SetRadius(radius);
    return object;
}

/// One fixed step per frame.
inline void Steps(Engine& engine, int count) {
    for (int i = 0; i < count; ++i) {
        engine.RunFrame(engine.FixedDeltaTime());
    }
}

} // namespace powder::testing
