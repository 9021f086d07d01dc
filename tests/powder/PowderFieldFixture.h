#pragma once

#include "engine/runtime/Engine.h"
#include "powder/Powder.h"
#include "powder/PowderController.h"
#include "powder/PowderSpaceSettings.h"
#include "routines/CoroutineUtils.h"

#include <memory>
#include <vector>

namespace powder::testing {

/// A field of `count.x` by `count.y` chunks of `chunk` units centred on the origin, with a bodiless grain
/// template, so that tests drive the burn frame by frame.
class PowderFieldFixture {
public:
    explicit PowderFieldFixture(Vector2Int count = Vector2Int(4, 4), float chunk = 1, float minDistance = 0.1f) {
        CoroutineUtils::useFixedUpdate = false;
        settings.minPowderSpawnDistance = minDistance;
        SceneObject& grainTemplate = engine.Templates().CreateObject("Grain");
        grain = grainTemplate.AddComponent<Powder>();
        SceneObject& fieldObject = engine.GetScene().CreateObject("Field");
        fieldObject.SetActive(false);
        field = fieldObject.AddComponent<PowderController>();
        field->powderChunksCount = count;
        field->powderChunkSize = chunk;
        field->spaceSettings = &settings;
        field->powderPrefab = grain;
        fieldObject.SetActive(true);
        field->SetCanSpawn(true);
        field->BlowupedInPosition.AddForever([this](Vector3 position, float range) {
            reports.push_back({position, range});
        });
    }

    /// Spawns at each planar point, at height 0, and returns the grains made, in order (null where refused).
    std::vector<Powder*> Lay(const std::vector<Vector3>& points) {
        std::vector<Powder*> made;
        for (const Vector3& p : points) {
            const std::size_t before = engine.GetScene().ObjectCount();
            field->SpawnPowderInPoint(p, p.y);
            made.push_back(engine.GetScene().ObjectCount() > before ? Newest() : nullptr);
        }
        return made;
    }
    Powder* Newest() {
        Powder* last = nullptr;
        for (Transform* child : field->GetTransform().Children()) {
            last = child->GetSceneObject().GetComponent<Powder>();
        }
        return last;
    }
    std::size_t GrainCount() const { return static_cast<std::size_t>(field->GetTransform().ChildCount()); }
    void Frames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(dt);
        }
    }

    struct Report {
        Vector3 position;
        float range;
    };

    Engine engine;
    Engine::Scope use{engine};
    PowderSpaceSettings settings;
    Powder* grain = nullptr;
    PowderController* field = nullptr;
    std::vector<Report> reports;
};

} // namespace powder::testing
