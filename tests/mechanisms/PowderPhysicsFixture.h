#pragma once

#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Engine.h"
#include "mechanisms/MechanismsTypes.h"
#include "powder/Powder.h"
#include "powder/PowderController.h"
#include "powder/PowderSpaceSettings.h"
#include "powder/PowderTypes.h"
#include "routines/CoroutineUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder::testing {

/// A powder field that lays the bundled grain (a falling sphere on the powder layer) with the bundled space
/// settings, so grains come down onto whatever lies below and touch it through the physics step. Value tweens
/// step with the fixed step, as in the game. The field spans `count` chunks of 1 centred on the origin.
class PowderPhysicsFixture {
public:
    explicit PowderPhysicsFixture(Vector2Int count = Vector2Int(8, 8)) {
        RegisterPowderTypes();
        RegisterMechanismsTypes();
        CoroutineUtils::useFixedUpdate = true;
        engine.SetAssetsRoot(POWDER_ASSETS_DIR);
        auto loadedSettings = engine.Assets().LoadAsset<PowderSpaceSettings>("powder/space_settings.json");
        EXPECT_TRUE(loadedSettings) << (loadedSettings ? "" : loadedSettings.Error().Message());
        settings = loadedSettings ? loadedSettings.Value() : nullptr;
        SceneObject* grainTemplate = Template("powder/grain.json");
        grain = grainTemplate != nullptr ? grainTemplate->GetComponent<Powder>() : nullptr;
        SceneObject& fieldObject = engine.GetScene().CreateObject("Field");
        fieldObject.SetActive(false);
        field = fieldObject.AddComponent<PowderController>();
        field->powderChunksCount = count;
        field->powderChunkSize = 1;
        field->spaceSettings = settings;
        field->powderPrefab = grain;
        fieldObject.SetActive(true);
        field->SetCanSpawn(true);
        field->BlowupedInPosition.AddForever([this](Vector3 position, float range) {
            reports.push_back({position, range});
        });
    }
    ~PowderPhysicsFixture() { CoroutineUtils::useFixedUpdate = false; }

    /// A template under the bundled assets folder; null (and a failure) when it does not load.
    SceneObject* Template(const std::string& path) {
        auto loaded = engine.Assets().LoadTemplate(path);
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.Error().Message());
        return loaded ? loaded.Value() : nullptr;
    }

    /// Lays a grain at the planar point, at the point's height, and returns it; null when the field refuses.
    Powder* Drop(const Vector3& at) {
        const int before = field->GetTransform().ChildCount();
        field->SpawnPowderInPoint(at, at.y);
        if (field->GetTransform().ChildCount() == before) {
            return nullptr;
        }
        return field->GetTransform()
            .GetChild(field->GetTransform().ChildCount() - 1)
            ->GetSceneObject()
            .GetComponent<Powder>();
    }

    /// Frames of one fixed step each.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(engine.FixedDeltaTime());
        }
    }

    /// The reports made at a planar point (within a hair).
    int ReportsAt(const Vector3& at) const {
        int n = 0;
        for (const Report& r : reports) {
            const float dx = r.position.x - at.x;
            const float dz = r.position.z - at.z;
            n += dx * dx + dz * dz < 1e-6f ? 1 : 0;
        }
        return n;
    }

    struct Report {
        Vector3 position;
        float range;
    };

    Engine engine;
    Engine::Scope use{engine};
    PowderSpaceSettings* settings = nullptr;
    Powder* grain = nullptr;
    PowderController* field = nullptr;
    std::vector<Report> reports;
};

} // namespace powder::testing
