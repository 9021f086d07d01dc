#include "powder/PowderController.h"

#include "engine/Engine.h"
#include "engine/Random.h"
#include "powder/PoissonDiscSampling.h"
#include "utilities/ObjectExtention.h"

#include <cmath>

namespace powder {

void PowderController::Init() {
    gridSize = Vector2Int(std::max(1, powderChunksCount.x), std::max(1, powderChunksCount.y));
    powdersChunks.assign(static_cast<std::size_t>(gridSize.x) * static_cast<std::size_t>(gridSize.y), ChunkList{});
}

bool PowderController::IntoTheField(const Vector3& position) const {
    const Vector3 origin = GetTransform().Position();
    const Vector2 size = PowderChunksSize();
    const float xMin = origin.x + powderFieldOffset.x - size.x / 2;
    const float zMin = origin.z + powderFieldOffset.y - size.y / 2;
    return xMin <= position.x && position.x < xMin + size.x && zMin <= position.z && position.z < zMin + size.y;
}

Vector2Int PowderController::ChunkFromPosition(const Vector3& position) const {
    const Vector3 origin = GetTransform().Position();
    const Vector2 size = PowderChunksSize();
    const float u = position.x - (origin.x + powderFieldOffset.x) + size.x / 2;
    const float v = position.z - (origin.z + powderFieldOffset.y) + size.y / 2;
    return Vector2Int(static_cast<int>(std::floor(u / powderChunkSize)),
                      static_cast<int>(std::floor(v / powderChunkSize)));
}

void PowderController::SpawnPowderInPoint(const Vector3& position, float spawnHeight) {
    if (!canSpawn || !IntoTheField(position)) {
        return;
    }
    const Vector2Int k = ChunkFromPosition(position);
    if (!InGrid(k)) {
        return;
    }
    FindNeighbors(position, spaceSettings->minPowderSpawnDistance, false, scratch);
    if (!scratch.empty() || !powderPrefab) {
        return;
    }
    // The one draw per grain comes after the rules, so dropped points draw nothing.
    const Quaternion turn = Quaternion::Euler(0, Random::value() * 360.0f, 0);
    Powder& grain = Engine::Current().Instantiate(*powderPrefab, &GetTransform(),
                                                  Vector3(position.x, spawnHeight, position.z), turn);
    grain.BurnedNeighbors.Add(Delegate<void(Powder*)>::Bind<&PowderController::BurnNeighbors>(this));
    if (!testBlowUpPowder) {
        testBlowUpPowder = &grain;
    }
    ChunkList& chunk = Chunk(k.x, k.y);
    chunk.grains.emplace_back(&grain);
    chunk.planar.emplace_back(grain.GetTransform().Position().x, grain.GetTransform().Position().z);
}

void PowderController::SpawnRangePowderInPoint(const Vector3& position, float range, int) {
    if (!canSpawn) {
        return;
    }
    const std::vector<Vector2> points =
        PoissonDiscSampling::GeneratePointsCircle(spaceSettings->minPowderSpawnDistance * 0.5f, range, 10);
    for (const Vector2& p : points) {
        SpawnPowderInPoint(position + Vector3(p.x - range / 2, 0, p.y - range / 2));
    }
}

void PowderController::SpawnQuadPowderInPoint(const Vector3& position, const Vector2& rect, float rotate, int) {
    if (!canSpawn) {
        return;
    }
    const std::vector<Vector2> points =
        PoissonDiscSampling::GeneratePointsQ(spaceSettings->minPowderSpawnDistance * 0.5f, rect, rotate, 10);
    for (const Vector2& p : points) {
        SpawnPowderInPoint(position + Vector3(p.x, 0, p.y));
    }
}

void PowderController::Refresh(ChunkList& chunk) {
    const std::uint64_t moves = GetTransform().ChildMoves();
    const std::uint64_t releases = internal::ObjectTable::Releases();
    if (chunk.releasesSeen != releases) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < chunk.grains.size(); ++i) {
            if (chunk.grains[i]) {
                chunk.grains[kept] = chunk.grains[i];
                chunk.planar[kept] = chunk.planar[i];
                ++kept;
            }
        }
        chunk.grains.resize(kept);
        chunk.planar.resize(kept);
        chunk.releasesSeen = releases;
    }
    if (chunk.movesSeen != moves) {
        for (std::size_t i = 0; i < chunk.grains.size(); ++i) {
            const Vector3 p = chunk.grains[i]->GetTransform().Position();
            chunk.planar[i] = Vector2(p.x, p.z);
        }
        chunk.movesSeen = moves;
    }
}

void PowderController::FindNeighbors(const Vector3& position, float distance, bool withDynamicArea,
                                     std::vector<Powder*>& out) {
    out.clear();
    const float reach = distance * distance;
    auto near = [&](float x, float z) {
        const float dx = x - position.x;
        const float dz = z - position.z;
        return dx * dx + dz * dz <= reach;
    };
    if (withDynamicArea) {
        for (const auto& space : powderAdditionalSpaces) {
            const std::size_t from = out.size();
            space->AppendPowders(out);
            std::size_t kept = from;
            for (std::size_t i = from; i < out.size(); ++i) {
                const Vector3 p = out[i]->GetTransform().Position();
                if (near(p.x, p.z)) {
                    out[kept++] = out[i];
                }
            }
            out.resize(kept);
        }
    }
    if (!IntoTheField(position)) {
        return;
    }
    const Vector2Int k = ChunkFromPosition(position);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dz = -1; dz <= 1; ++dz) {
            const Vector2Int at(k.x + dx, k.y + dz);
            if (!InGrid(at)) {
                continue;
            }
            ChunkList& chunk = Chunk(at.x, at.y);
            Refresh(chunk);
            for (std::size_t i = 0; i < chunk.grains.size(); ++i) {
                if (near(chunk.planar[i].x, chunk.planar[i].y)) {
                    out.push_back(chunk.grains[i].Get());
                }
            }
        }
    }
}

std::vector<Powder*> PowderController::FindNeighbors(const Vector3& position, float distance, bool withDynamicArea) {
    std::vector<Powder*> out;
    FindNeighbors(position, distance, withDynamicArea, out);
    return out;
}

void PowderController::BurnNeighbors(Powder* powder) {
    const Vector3 at = powder->GetTransform().Position();
    const PowderSpaceSettings& settings = *spaceSettings;
    std::vector<Powder*> neighbours = FindNeighbors(at, settings.burnUpDistance, true);
    for (Powder* neighbour : neighbours) {
        if (neighbour != powder &&
            std::abs(neighbour->GetTransform().Position().y - at.y) <= settings.burnUpMaxHeight) {
            neighbour->BlowUp();
        }
    }
    BlowupedInPosition.Raise(at, settings.burnUpDistance);
}

void PowderController::BlowUpRange(const Vector3& position, float range) {
    if (!IntoTheField(position)) {
        return;
    }
    for (Powder* grain : FindNeighbors(position, range, true)) {
        grain->BlowUp();
    }
    BlowupedInPosition.Raise(position, range);
}

void PowderController::AddPowderAdditionalSpace(std::shared_ptr<PowderAdditionalSpace> space) {
    space->spaceSettings = spaceSettings;
    space->BlowupedInPosition.Add([this](Vector3 position, float range) { BlowupedInPosition.Raise(position, range); });
    space->PowderAdded.Add(Delegate<void(Powder*)>::Bind<&PowderController::OnSpacePowderAdded>(this));
    powderAdditionalSpaces.push_back(std::move(space));
}

void PowderController::OnSpacePowderAdded(Powder* powder) {
    const Vector3 at = powder->GetTransform().Position();
    if (!IntoTheField(at)) {
        return;
    }
    const Vector2Int k = ChunkFromPosition(at);
    if (!InGrid(k)) {
        return;
    }
    ChunkList& chunk = Chunk(k.x, k.y);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < chunk.grains.size(); ++i) {
        if (chunk.grains[i].Get() != powder) {
            chunk.grains[kept] = chunk.grains[i];
            chunk.planar[kept] = chunk.planar[i];
            ++kept;
        }
    }
    chunk.grains.resize(kept);
    chunk.planar.resize(kept);
}

void PowderController::Clear() {
    powderAdditionalSpaces.clear();
    for (int i = 0; i < gridSize.x; ++i) {
        for (int j = 0; j < gridSize.y; ++j) {
            ChunkList& chunk = Chunk(i, j);
            for (const Ref<Powder>& grain : chunk.grains) {
                if (Powder* p = grain.Get()) {
                    ObjectExtention::SafeDestroy(&p->GetSceneObject());
                }
            }
            chunk.grains.clear();
            chunk.planar.clear();
        }
    }
}

void PowderController::TestBlowUp() {
    if (Powder* p = testBlowUpPowder.Get()) {
        p->BlowUp();
    }
}

} // namespace powder
