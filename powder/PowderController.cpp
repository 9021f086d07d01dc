#include "powder/PowderController.h"

#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/DebugShapes.h"
#include "engine/scene/StateVisitor.h"
#include "powder/PoissonDiscSampling.h"
#include "utilities/ObjectExtention.h"

#include <algorithm>
#include <cmath>

namespace powder {

void PowderController::Init() {
    // At least one chunk per axis, even when the configured count is zero or negative. The lists
    // are stored row by row, so chunk (x, y) sits at y * gridSize.x + x.
    gridSize = Vector2Int(std::max(1, powderChunksCount.x), std::max(1, powderChunksCount.y));
    powdersChunks.assign(static_cast<std::size_t>(gridSize.x) * static_cast<std::size_t>(gridSize.y), ChunkList{});
}

bool PowderController::IntoTheField(const Vector3& position) const {
    const Vector2 low = FieldMin();
    const Vector2 size = PowderChunksSize();
    return low.x <= position.x && position.x < low.x + size.x && low.y <= position.z && position.z < low.y + size.y;
}

Vector2Int PowderController::ChunkFromPosition(const Vector3& position) const {
    const Vector3 origin = GetTransform().Position();
    const Vector2 size = PowderChunksSize();
    const float u = position.x - (origin.x + powderFieldOffset.x) + size.x / 2;
    const float v = position.z - (origin.z + powderFieldOffset.y) + size.y / 2;
    // Clamped before the conversion: a point far off the field (or not finite) is off the grid, never an overflow.
    const auto index = [this](float offset) {
        const float chunk = std::floor(offset / powderChunkSize);
        return chunk >= -1e9f && chunk <= 1e9f ? static_cast<int>(chunk) : -1;
    };
    return Vector2Int(index(u), index(v));
}

void PowderController::SpawnPowderInPoint(const Vector3& position) {
    if (const PowderSpaceSettings* settings = Require(spaceSettings, "spaceSettings")) {
        SpawnPowderInPoint(position, settings->spawnPowderHeight);
    }
}

void PowderController::SpawnPowderInPoint(const Vector3& position, float spawnHeight) {
    if (!canSpawn || !IntoTheField(position)) {
        return;
    }
    const Vector2Int k = ChunkFromPosition(position);
    if (!InGrid(k)) {
        return;
    }
    const PowderSpaceSettings* settings = Require(spaceSettings, "spaceSettings");
    if (settings == nullptr) {
        return;
    }
    FindNeighbors(position, settings->minPowderSpawnDistance, false, scratch);
    if (!scratch.empty() || !powderPrefab) {
        return;
    }
    // The one draw per grain comes after the rules, so dropped points draw nothing.
    const Quaternion turn = Quaternion::Euler(0, Random::value() * 360.0f, 0);
    SyncEpochs();
    const bool copiesWereCurrent = Chunk(k.x, k.y).movesEpoch == movesEpoch;
    Powder& grain = Engine::Of(*this).Instantiate(*powderPrefab, &GetTransform(),
                                                  Vector3(position.x, spawnHeight, position.z), turn);
    // Placing the new grain is the only move since: the copies of the other grains stay current.
    knownMoves = GetTransform().ChildMoves();
    grain.BurnedNeighbors.AddForever(Delegate<void(Powder*)>::Bind<&PowderController::BurnNeighbors>(this));
    if (!testBlowUpPowder) {
        testBlowUpPowder = &grain;
    }
    ChunkList& chunk = Chunk(k.x, k.y);
    grain.field = this;
    grain.fieldChunk = k.y * gridSize.x + k.x;
    chunk.grains.emplace_back(&grain);
    chunk.live.push_back(&grain);
    const Vector3 placed = grain.GetTransform().Position();
    chunk.planar.emplace_back(placed.x, placed.z);
    chunk.heights.push_back(placed.y);
    chunk.indexStale = true;
    if (!copiesWereCurrent) {
        chunk.movesEpoch = 0;
    }
}

void PowderController::SpawnRangePowderInPoint(const Vector3& position, float range, int) {
    const PowderSpaceSettings* settings = Require(spaceSettings, "spaceSettings");
    if (!canSpawn || settings == nullptr) {
        return;
    }
    // Points are sampled at half the minimum distance, closer than the rule allows; the spacing
    // check of each spawn then drops those that land too near an earlier grain.
    const std::vector<Vector2> points =
        PoissonDiscSampling::GeneratePointsCircle(settings->minPowderSpawnDistance * 0.5f, range, 10);
    for (const Vector2& p : points) {
        // range is the disc's diameter. With range 4, the sample (3, 1) becomes the offset (1, 0,
        // -1).
        SpawnPowderInPoint(position + Vector3(p.x - range / 2, 0, p.y - range / 2));
    }
}

void PowderController::SpawnQuadPowderInPoint(const Vector3& position, const Vector2& rect, float rotate, int) {
    const PowderSpaceSettings* settings = Require(spaceSettings, "spaceSettings");
    if (!canSpawn || settings == nullptr) {
        return;
    }
    const std::vector<Vector2> points =
        PoissonDiscSampling::GeneratePointsQ(settings->minPowderSpawnDistance * 0.5f, rect, rotate, 10);
    for (const Vector2& p : points) {
        SpawnPowderInPoint(position + Vector3(p.x, 0, p.y));
    }
}

Vector2 PowderController::FieldMin() const {
    const Vector3 origin = GetTransform().Position();
    const Vector2 size = PowderChunksSize();
    return Vector2(origin.x + powderFieldOffset.x - size.x / 2, origin.z + powderFieldOffset.y - size.y / 2);
}

ProblemSink::Area PowderController::CheckArea() const {
    const Vector2 low = FieldMin();
    const Vector2 size = PowderChunksSize();
    return ProblemSink::Area{Rect(low.x, low.y, size.x, size.y), "the powder field"};
}

void PowderController::DrawDebug(DebugShapes& shapes) const {
    const Vector2 min = FieldMin();
    const Vector2 size = PowderChunksSize();
    const Vector3 low(min.x, GetTransform().Position().y, min.y);
    const Vector3 corners[4] = {low, low + Vector3(size.x, 0, 0), low + Vector3(size.x, 0, size.y),
                                low + Vector3(0, 0, size.y)};
    for (int i = 0; i < 4; ++i) {
        shapes.Line(corners[i], corners[(i + 1) % 4], DebugShapes::boundsColor);
    }
}

void PowderController::VisitState(StateVisitor& state) const {
    state.Flag(canSpawn);
    state.Count(powderAdditionalSpaces.size());
}

// Compares the move count of the child transforms with the last one seen. A change raises
// movesEpoch, which puts the chunks' copies out of date at once, while the rereading waits until a
// chunk is searched.
void PowderController::SyncEpochs() {
    if (GetTransform().ChildMoves() != knownMoves) {
        knownMoves = GetTransform().ChildMoves();
        ++movesEpoch;
    }
}

void PowderController::GrainGone(int chunkIndex) {
    if (chunkIndex >= 0 && static_cast<std::size_t>(chunkIndex) < powdersChunks.size()) {
        powdersChunks[static_cast<std::size_t>(chunkIndex)].purge = true;
    }
}

// Gives a coordinate's cell within one chunk along one axis, clamped to the edge cells for grains
// that left the chunk. If a chunk 8 wide had 4 cells per side, then with index 1 and fieldMin 0,
// 13 falls in cell 2, 3 is clamped up to 0 and 20 down to 3.
int PowderController::CellOf(float coordinate, float fieldMin, int index) const {
    const float cell = powderChunkSize / cellsPerSide;
    const float local = std::floor((coordinate - fieldMin - static_cast<float>(index) * powderChunkSize) / cell);
    return static_cast<int>(std::clamp(local, 0.0f, static_cast<float>(cellsPerSide - 1)));
}

void PowderController::Refresh(ChunkList& chunk, Vector2Int at) {
    // Only a chunk that lost a grain is purged: its grains say so as they go, and a search that meets one gone
    // without a word (never started, so never told) marks it too.
    if (chunk.purge) {
        chunk.RemoveIf([](const Ref<Powder>& grain) { return !grain; });
        chunk.purge = false;
    }
    if (chunk.movesEpoch != movesEpoch) {
        for (std::size_t i = 0; i < chunk.live.size(); ++i) {
            if (const Powder* grain = chunk.grains[i].Get()) {
                const Vector3 p = grain->GetTransform().Position();
                chunk.planar[i] = Vector2(p.x, p.z);
                chunk.heights[i] = p.y;
            } else {
                chunk.purge = true;
            }
        }
        if (chunk.purge) {
            chunk.RemoveIf([](const Ref<Powder>& grain) { return !grain; });
            chunk.purge = false;
        }
        chunk.movesEpoch = movesEpoch;
        chunk.indexStale = true;
    }
    if (!chunk.indexStale) {
        return;
    }
    // A counting sort by cell keeps spawn order within each cell.
    const Vector2 fieldMin = FieldMin();
    constexpr int cells = cellsPerSide * cellsPerSide;
    // Counts go one slot to the right so that the running sum leaves each cell's start in its own
    // slot. Counts 2, 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5, so the third cell runs
    // from 2 up to 5.
    chunk.cellStart.assign(cells + 1, 0);
    chunk.min = Vector2(INFINITY, INFINITY);
    chunk.max = Vector2(-INFINITY, -INFINITY);
    for (const Vector2& p : chunk.planar) {
        ++chunk.cellStart[static_cast<std::size_t>(CellOf(p.y, fieldMin.y, at.y) * cellsPerSide +
                                                   CellOf(p.x, fieldMin.x, at.x) + 1)];
        chunk.min = Vector2(std::min(chunk.min.x, p.x), std::min(chunk.min.y, p.y));
        chunk.max = Vector2(std::max(chunk.max.x, p.x), std::max(chunk.max.y, p.y));
    }
    for (int c = 0; c < cells; ++c) {
        chunk.cellStart[static_cast<std::size_t>(c + 1)] += chunk.cellStart[static_cast<std::size_t>(c)];
    }
    chunk.cellItems.resize(chunk.planar.size());
    std::uint32_t fill[cells];
    // Filling advances a copy, because cellStart must keep the starts for the searches.
    std::copy(chunk.cellStart.begin(), chunk.cellStart.end() - 1, fill);
    for (std::size_t i = 0; i < chunk.planar.size(); ++i) {
        const Vector2& p = chunk.planar[i];
        const int c = CellOf(p.y, fieldMin.y, at.y) * cellsPerSide + CellOf(p.x, fieldMin.x, at.x);
        chunk.cellItems[fill[c]++] = ChunkList::Item{p.x, p.y, static_cast<std::uint32_t>(i)};
    }
    chunk.indexStale = false;
}

// Adds the chunk's grains within distance to out, in list order. SyncEpochs must have run first,
// or Refresh would trust old copies. The member matches is shared between calls, so nothing here
// may start another search.
void PowderController::SearchChunk(ChunkList& chunk, Vector2Int at, const Vector3& position, float distance,
                                   std::vector<Powder*>& out, std::vector<float>* heights) {
    Refresh(chunk, at);
    if (chunk.grains.empty()) {
        return;
    }
    if (position.x + distance < chunk.min.x || position.x - distance > chunk.max.x ||
        position.z + distance < chunk.min.y || position.z - distance > chunk.max.y) {
        return;
    }
    const Vector2 fieldMin = FieldMin();
    // The cell of a coordinate never decreases with it, so the cells from that of (position - distance) to that
    // of (position + distance) hold every grain within reach, wherever it has drifted.
    const int x0 = CellOf(position.x - distance, fieldMin.x, at.x);
    const int x1 = CellOf(position.x + distance, fieldMin.x, at.x);
    const int z0 = CellOf(position.z - distance, fieldMin.y, at.y);
    const int z1 = CellOf(position.z + distance, fieldMin.y, at.y);
    const float reach = distance * distance;
    const ChunkList::Item* items = chunk.cellItems.data();
    const std::uint32_t* start = chunk.cellStart.data();
    matches.clear();
    for (int z = z0; z <= z1; ++z) {
        // A row of cells is one run of the ordered copies.
        const std::uint32_t from = start[z * cellsPerSide + x0];
        const std::uint32_t to = start[z * cellsPerSide + x1 + 1];
        for (std::uint32_t k = from; k < to; ++k) {
            const float dx = items[k].x - position.x;
            const float dz = items[k].z - position.z;
            if (dx * dx + dz * dz <= reach) {
                matches.push_back(items[k].index);
            }
        }
    }
    // Matches come cell by cell; sorting the indices restores list order, which is also the order
    // in which the burn methods light the grains.
    std::sort(matches.begin(), matches.end());
    bool gone = false;
    for (std::uint32_t i : matches) {
        if (Powder* grain = chunk.grains[i].Get()) {
            out.push_back(grain);
            if (heights != nullptr) {
                // Pushed only together with its grain, so a height keeps the same index as its
                // grain in out.
                heights->push_back(chunk.heights[i]);
            }
        } else {
            gone = true;
        }
    }
    if (gone) {
        // Purged now, so that the list holds only live grains once a search has visited.
        chunk.RemoveIf([](const Ref<Powder>& grain) { return !grain; });
    }
}

void PowderController::FindNeighbors(const Vector3& position, float distance, bool withDynamicArea,
                                     std::vector<Powder*>& out) {
    FindNeighbors(position, distance, withDynamicArea, out, nullptr);
}

// Lists carried grains first, then field grains from the 3 by 3 chunks around position. A distance
// above powderChunkSize can therefore miss grains: with chunks of 5 and distance 6, a position at
// 4.9 in chunk 0 does not see a grain at 10 in chunk 2.
void PowderController::FindNeighbors(const Vector3& position, float distance, bool withDynamicArea,
                                     std::vector<Powder*>& out, std::vector<float>* heights) {
    out.clear();
    if (heights != nullptr) {
        heights->clear();
    }
    if (withDynamicArea) {
        const float reach = distance * distance;
        for (const auto& space : powderAdditionalSpaces) {
            const std::size_t from = out.size();
            space->AppendPowders(out);
            std::size_t kept = from;
            for (std::size_t i = from; i < out.size(); ++i) {
                const Vector3 p = out[i]->GetTransform().Position();
                const float dx = p.x - position.x;
                const float dz = p.z - position.z;
                if (dx * dx + dz * dz <= reach) {
                    out[kept++] = out[i];
                    if (heights != nullptr) {
                        heights->push_back(p.y);
                    }
                }
            }
            out.resize(kept);
        }
    }
    // Outside the field the result holds carried grains at most.
    if (!IntoTheField(position)) {
        return;
    }
    SyncEpochs();
    const Vector2Int k = ChunkFromPosition(position);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dz = -1; dz <= 1; ++dz) {
            const Vector2Int at(k.x + dx, k.y + dz);
            if (InGrid(at)) {
                SearchChunk(Chunk(at.x, at.y), at, position, distance, out, heights);
            }
        }
    }
}

std::vector<Powder*> PowderController::FindNeighbors(const Vector3& position, float distance, bool withDynamicArea) {
    std::vector<Powder*> out;
    FindNeighbors(position, distance, withDynamicArea, out);
    return out;
}

// Claims the buffer for the present depth. If BurnNeighbors holds buffer 0 and a lit grain reports
// its burn at once, the inner call gets buffer 1 and the outer list stays intact. The unique_ptr
// keeps each result in place when the vector grows.
PowderController::SearchBuffer::SearchBuffer(PowderController& owner) : owner(owner) {
    if (owner.searchDepth == owner.searchBuffers.size()) {
        owner.searchBuffers.push_back(std::make_unique<SearchResult>());
    }
    SearchResult& result = *owner.searchBuffers[owner.searchDepth++];
    grains = &result.grains;
    heights = &result.heights;
}

// Gives the depth back but keeps the buffer for reuse. Buffers must be released in reverse order,
// as scoped locals are.
PowderController::SearchBuffer::~SearchBuffer() {
    --owner.searchDepth;
}

void PowderController::BurnNeighbors(Powder* powder) {
    const PowderSpaceSettings* found = Require(spaceSettings, "spaceSettings");
    if (found == nullptr) {
        return;
    }
    const PowderSpaceSettings& settings = *found;
    const Vector3 at = powder->GetTransform().Position();
    // A buffer of its own per nesting level: lighting a grain may report a burn, and so search again, at once.
    SearchBuffer neighbours(*this);
    // The heights come with the search, from its copies of the grains' positions (current, as the planar ones).
    FindNeighbors(at, settings.burnUpDistance, true, *neighbours.grains, neighbours.heights);
    const std::vector<Powder*>& grains = *neighbours.grains;
    const std::vector<float>& heights = *neighbours.heights;
    for (std::size_t i = 0; i < grains.size(); ++i) {
        // The burning grain finds itself at distance 0, so it is skipped.
        if (grains[i] != powder && std::abs(heights[i] - at.y) <= settings.burnUpMaxHeight) {
            grains[i]->BlowUp();
        }
    }
    BlowupedInPosition.Raise(at, settings.burnUpDistance);
}

// Unlike BurnNeighbors this has no height limit, and the event is raised even when no grain was in
// range. A position outside the field does nothing.
void PowderController::BlowUpRange(const Vector3& position, float range) {
    if (!IntoTheField(position)) {
        return;
    }
    SearchBuffer found(*this);
    FindNeighbors(position, range, true, *found.grains);
    for (Powder* grain : *found.grains) {
        grain->BlowUp();
    }
    BlowupedInPosition.Raise(position, range);
}

// space must not be null. Its handlers call back into this controller and are not removed here, so
// the controller has to outlive the space's use.
void PowderController::AddPowderAdditionalSpace(std::shared_ptr<PowderAdditionalSpace> space) {
    space->spaceSettings = spaceSettings;
    space->BlowupedInPosition.AddForever(
        [this](Vector3 position, float range) { BlowupedInPosition.Raise(position, range); });
    space->PowderAdded.AddForever(Delegate<void(Powder*)>::Bind<&PowderController::OnSpacePowderAdded>(this));
    powderAdditionalSpaces.push_back(std::move(space));
}

// Takes an adopted grain off the chunk under its current position, since a search that includes
// the spaces would otherwise return it twice.
void PowderController::OnSpacePowderAdded(Powder* powder) {
    const Vector3 at = powder->GetTransform().Position();
    if (!IntoTheField(at)) {
        return;
    }
    const Vector2Int k = ChunkFromPosition(at);
    if (!InGrid(k)) {
        return;
    }
    Chunk(k.x, k.y).RemoveIf([powder](const Ref<Powder>& grain) { return grain.Get() == powder; });
    if (powder->fieldChunk == k.y * gridSize.x + k.x) {
        // Stops the grain's OnDestroy from marking a chunk that no longer lists it.
        powder->fieldChunk = -1;
    }
}

void PowderController::Clear() {
    powderAdditionalSpaces.clear();
    for (int i = 0; i < gridSize.x; ++i) {
        for (int j = 0; j < gridSize.y; ++j) {
            ChunkList& chunk = Chunk(i, j);
            for (const Ref<Powder>& grain : chunk.grains) {
                if (Powder* p = grain.Get()) {
                    // Switched off at once: a grain of the last attempt must not weigh on the next attempt's
                    // plates or burn in its steps before the deferred destruction.
                    p->GetSceneObject().SetActive(false);
                    ObjectExtention::SafeDestroy(&p->GetSceneObject());
                }
            }
            chunk.grains.clear();
            chunk.live.clear();
            chunk.planar.clear();
            chunk.heights.clear();
            chunk.indexStale = true;
        }
    }
}

void PowderController::TestBlowUp() {
    // Does nothing when no grain was remembered or the remembered one is gone.
    if (Powder* p = testBlowUpPowder.Get()) {
        p->BlowUp();
    }
}

} // namespace powder
