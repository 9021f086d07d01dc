#pragma once

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "mechanisms/Door.h"
#include "mechanisms/Key.h"
#include "mechanisms/MechanismsTypes.h"
#include "mechanisms/PressurePlate.h"
#include "routines/CoroutineUtils.h"

#include <gtest/gtest.h>

#include <string_view>

namespace powder::testing {

/// The bundled scene of plates, doors and keys: "Plate" drives "Door" and "Key", "InvertedPlate" drives
/// "InvertedDoor" and "InvertedKey". Leaves sit at 0.3 when closed and 0.9 when open, over 0.5 seconds. Value
/// tweens step with the fixed step, as in the game; every frame here is one fixed step.
class PlatesScene {
public:
    /// Enough frames for a body dropped from 1 above a plate to come to rest on it.
    static constexpr int landing = 40;

    PlatesScene() {
        RegisterMechanismsTypes();
        CoroutineUtils::useFixedUpdate = true;
        engine.SetAssetsRoot(POWDER_ASSETS_DIR);
        auto loaded = engine.Assets().LoadScene("scenes/plates_doors_keys.json");
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.Error().Message());
        plate = Find<PressurePlate>("Plate");
        invertedPlate = Find<PressurePlate>("InvertedPlate");
        door = Find<Door>("Door");
        invertedDoor = Find<Door>("InvertedDoor");
        key = Find<Key>("Key");
        invertedKey = Find<Key>("InvertedKey");
    }
    ~PlatesScene() { CoroutineUtils::useFixedUpdate = false; }

    template <class T>
    T* Find(std::string_view name) {
        SceneObject* object = engine.GetScene().Find(name);
        T* found = object != nullptr ? object->GetComponent<T>() : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    /// A box with a body, let go 1 above the plate's centre.
    SceneObject& DropOn(const PressurePlate& target) {
        SceneObject& body = engine.GetScene().CreateObject("Crate");
        body.GetTransform().SetPosition(target.GetTransform().Position() + Vector3(0, 1, 0));
        body.AddComponent<Rigidbody>();
        body.AddComponent<BoxCollider>()->SetSize(Vector3(0.3f, 0.3f, 0.3f));
        return body;
    }

    enum class Removal { Destroyed, Lifted };
    /// Takes the body off its plate: destroyed (its contact ends in silence) or put down far away.
    void Remove(SceneObject& body, Removal how) {
        if (how == Removal::Destroyed) {
            engine.Destroy(body);
        } else {
            body.GetComponent<Rigidbody>()->SetPosition(body.GetTransform().Position() + Vector3(0, 0, 20));
        }
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(engine.FixedDeltaTime());
        }
    }

    Engine engine;
    Engine::Scope use{engine};
    PressurePlate* plate = nullptr;
    PressurePlate* invertedPlate = nullptr;
    Door* door = nullptr;
    Door* invertedDoor = nullptr;
    Key* key = nullptr;
    Key* invertedKey = nullptr;
};

} // namespace powder::testing
