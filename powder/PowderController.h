#pragma once

#include "engine/core/Event.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ProblemSink.h"
#include "powder/Powder.h"
#include "powder/PowderAdditionalSpace.h"
#include "powder/PowderSpaceSettings.h"

#include <memory>
#include <vector>

namespace powder {

/// The powder field: every grain on the level's ground, in a grid of square chunks so that a neighbour search
/// looks at nine chunks. Spawns grains with a minimum planar spacing, spreads fire from each grain that reports
/// its burn, lights areas on request and reports every burn and blow-up through `BlowupedInPosition`.
class PowderController : public Behaviour {
public:
    /// A burn or blow-up: world position (height included) and planar reach.
    Event<Vector3, float> BlowupedInPosition;
    Ref<Powder> powderPrefab;
    float powderChunkSize = 1;
    Vector2Int powderChunksCount = Vector2Int(1, 1);
    Vector2 powderFieldOffset;
    Ref<PowderSpaceSettings> spaceSettings;
    float spawnRange = 0;
    int spawnCount = 1;
    Ref<Powder> testBlowUpPowder;

    void Fields(FieldVisitor& v) override {
        v("powderPrefab", powderPrefab);
        // Room for a million-grain trail (about 120 x 120 chunks) and more, not for a field no memory holds.
        v("powderChunkSize", powderChunkSize, {0.01, 10000});
        v("powderChunksCount", powderChunksCount, {1, 512});
        v("powderFieldOffset", powderFieldOffset);
        v("spaceSettings", spaceSettings);
        // The brush's disc is sampled at every input step of a drag.
        v("spawnRange", spawnRange, {0, 2});
        v("spawnCount", spawnCount, {0, 10000});
    }

    void Awake() override { Init(); }

    bool CanSpawn() const { return canSpawn; }
    void SetCanSpawn(bool value) { canSpawn = value; }
    /// The field's extent along X and Z.
    Vector2 PowderChunksSize() const {
        return Vector2(powderChunkSize * static_cast<float>(powderChunksCount.x),
                       powderChunkSize * static_cast<float>(powderChunksCount.y));
    }
    /// The field's corner of least X and Z, in world units.
    Vector2 FieldMin() const;
    /// The field's X and Z extent in world units.
    Rect FieldRect() const {
        const Vector2 low = FieldMin();
        const Vector2 size = PowderChunksSize();
        return Rect(low.x, low.y, size.x, size.y);
    }
    /// The spacing at which level powder (the detonator's disc, the spawners' patches) is sampled for this field:
    /// its minimum spawn distance, the spacing of the grains it keeps, or 0.01 when it has none. Points sampled
    /// closer would be thinned to that spacing by the spawn rules, at many times the cost.
    float SamplingSpacing() const {
        const PowderSpaceSettings* settings = spaceSettings.Get();
        const float kept = settings != nullptr ? settings->minPowderSpawnDistance : 0.0f;
        return kept > finestSpacing ? kept : finestSpacing;
    }
    static constexpr float finestSpacing = 0.01f;
    /// The ground the field covers, for checks that a level's objects and powder lie on it.
    ProblemSink::Area CheckArea() const;
    /// The field's bounds.
    void DrawDebug(DebugShapes& shapes) const override;
    /// Whether it spawns, and how many additional spaces burn with it.
    void VisitState(StateVisitor& state) const override;

    void SpawnPowderInPoint(const Vector3& position, float spawnHeight);
    /// At the settings' spawn height; nothing (and an error in the log) without space settings.
    void SpawnPowderInPoint(const Vector3& position);
    void SpawnRangePowderInPoint(const Vector3& position, float range, int count);
    void SpawnRangePowderInPoint(const Vector3& position) { SpawnRangePowderInPoint(position, spawnRange, spawnCount); }
    void SpawnQuadPowderInPoint(const Vector3& position, const Vector2& rect, float rotate, int count);
    void SpawnQuadPowderInPoint(const Vector3& position, const Vector2& rect, int count) {
        SpawnQuadPowderInPoint(position, rect, 0, count);
    }
    void SpawnQuadPowderInPoint(const Vector3& position, float xSize, float rotate, int count) {
        SpawnQuadPowderInPoint(position, Vector2(xSize, spawnRange), rotate, count);
    }

    /// Lights every grain within planar `range` of `position`, then reports; nothing at all off the field.
    void BlowUpRange(const Vector3& position, float range);
    /// The grains within planar `distance` of `position`: the carried ones first (when `withDynamicArea`), then
    /// those of the 3 by 3 chunks around it. Complete for distances up to the chunk size.
    std::vector<Powder*> FindNeighbors(const Vector3& position, float distance, bool withDynamicArea);
    /// The same into `out` (cleared first), so a caller can keep one list.
    void FindNeighbors(const Vector3& position, float distance, bool withDynamicArea, std::vector<Powder*>& out);
    /// Lower edges belong to the field, upper ones do not; height is ignored.
    bool IntoTheField(const Vector3& position) const;
    /// Chunk indices of the position, not clamped (-1 for a point so far off that its index would not fit).
    Vector2Int ChunkFromPosition(const Vector3& position) const;
    void AddPowderAdditionalSpace(std::shared_ptr<PowderAdditionalSpace> space);
    /// Forgets the spaces and destroys the field's grains.
    void Clear();
    void TestBlowUp();

    const std::vector<std::shared_ptr<PowderAdditionalSpace>>& PowderAdditionalSpaces() const {
        return powderAdditionalSpaces;
    }
    /// The grains listed in chunk [x, y], destroyed ones included until a search purges them.
    std::size_t ChunkListSize(int x, int y) const { return Chunk(x, y).grains.size(); }

private:
    /// Each chunk is split into `cellsPerSide` squared cells for searching; a search reads only the cells its
    /// reach overlaps and puts what it finds back into spawn order.
    static constexpr int cellsPerSide = 4;

    /// One chunk's grains in spawn order, with a copy of their positions (planar, and height apart) and an index of
    /// them by cell. The copy stays valid while no grain of the field moves (`movesEpoch`).
    struct ChunkList {
        std::vector<Ref<Powder>> grains;
        /// The same grains, usable directly once a refresh has found them all alive.
        std::vector<Powder*> live;
        std::vector<Vector2> planar;
        std::vector<float> heights;
        /// The grains' copies ordered by cell: cell c holds `cellItems[cellStart[c]..cellStart[c + 1])`.
        struct Item {
            float x;
            float z;
            std::uint32_t index;
        };
        std::vector<std::uint32_t> cellStart;
        std::vector<Item> cellItems;
        /// Where the grains actually lie (they may have drifted out of the chunk).
        Vector2 min;
        Vector2 max;
        bool indexStale = true;
        std::uint64_t movesEpoch = 0;
        /// A grain of the chunk has gone: purge before the next search.
        bool purge = false;

        /// Drops the grains `remove` picks, keeping the rest in order, their copies beside them.
        template <class Pick>
        void RemoveIf(Pick remove) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < grains.size(); ++i) {
                if (!remove(grains[i])) {
                    grains[kept] = grains[i];
                    live[kept] = live[i];
                    planar[kept] = planar[i];
                    heights[kept] = heights[i];
                    ++kept;
                }
            }
            if (kept != grains.size()) {
                grains.resize(kept);
                live.resize(kept);
                planar.resize(kept);
                heights.resize(kept);
                indexStale = true;
            }
        }
    };

    void Init();
    void BurnNeighbors(Powder* powder);
    void OnSpacePowderAdded(Powder* powder);
    ChunkList& Chunk(int x, int y) { return powdersChunks[static_cast<std::size_t>(y * gridSize.x + x)]; }
    const ChunkList& Chunk(int x, int y) const { return powdersChunks[static_cast<std::size_t>(y * gridSize.x + x)]; }
    /// Notices moves and releases since the last search, so that chunks know their copies may be stale.
    void SyncEpochs();
    friend class Powder;
    /// Told by a grain of chunk `chunkIndex` as it goes.
    void GrainGone(int chunkIndex);
    /// Purges destroyed grains, refreshes the position copy and rebuilds the cell index when stale.
    void Refresh(ChunkList& chunk, Vector2Int at);
    /// The cell of a planar coordinate along one axis of chunk `index`; clamped, so it never decreases.
    int CellOf(float coordinate, float fieldMin, int index) const;
    /// Appends the grains of one chunk within reach, in spawn order, and their heights to `heights` when given.
    void SearchChunk(ChunkList& chunk, Vector2Int at, const Vector3& position, float distance,
                     std::vector<Powder*>& out, std::vector<float>* heights);
    /// `FindNeighbors` that also gives each grain's height, from the copies the search keeps, so that the burn need
    /// not reach every neighbour's transform.
    void FindNeighbors(const Vector3& position, float distance, bool withDynamicArea, std::vector<Powder*>& out,
                       std::vector<float>* heights);
    bool InGrid(Vector2Int k) const { return k.x >= 0 && k.x < gridSize.x && k.y >= 0 && k.y < gridSize.y; }

    bool canSpawn = false;
    Vector2Int gridSize;
    std::vector<ChunkList> powdersChunks;
    std::vector<std::shared_ptr<PowderAdditionalSpace>> powderAdditionalSpaces;
    std::vector<Powder*> scratch;
    std::vector<std::uint32_t> matches;
    /// Reused search results of the burn, one per nesting level (see `SearchBuffer`).
    struct SearchResult {
        std::vector<Powder*> grains;
        std::vector<float> heights;
    };
    std::vector<std::unique_ptr<SearchResult>> searchBuffers;
    std::size_t searchDepth = 0;
    /// Lends the next free search buffer for as long as it lives.
    struct SearchBuffer {
        explicit SearchBuffer(PowderController& owner);
        ~SearchBuffer();
        SearchBuffer(const SearchBuffer&) = delete;
        SearchBuffer& operator=(const SearchBuffer&) = delete;
        PowderController& owner;
        std::vector<Powder*>* grains;
        std::vector<float>* heights;
    };
    std::uint64_t knownMoves = 0;
    std::uint64_t movesEpoch = 1;
};

} // namespace powder
