#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace powder {

class MeshRenderer;
class Transform;

/// The grains a scene draws (mesh renderers whose material's shader is "Grain"), kept from frame to frame in the
/// layout the GPU draws them in, so that a frame's cost follows what changed, not how many grains lie on the
/// field. A grain is written again only when its transform or material was touched (`Touch`, or a move its
/// transform reports through its draw watch); everything else stays as uploaded.
///
/// Fire leaves more than its grains: a grain that burns (its colour leaves the colour it was first drawn with)
/// glows while it burns, throws a spark as it lights and, when it goes, a puff of smoke now and then and a
/// scorch mark on the ground. Marks stay until `marksGeneration` of the render settings moves on (a new level
/// does that), and marks of fire lit before that never come back; sparks and smoke last a second or so, their
/// motion worked out on the GPU from when they started.
class GrainStore {
public:
    /// One grain as the GPU reads it.
    struct Instance {
        /// World position, then the grain's size (its largest world scale).
        float positionSize[4];
        /// Colour in 8 bits a channel; the fourth byte is the grain's shade seed, not alpha.
        std::uint8_t color[4];
        /// How far its burn has gone, 0 (not burning) to 1.
        float heat;
    };
    static_assert(sizeof(Instance) == 24);

    /// A glow around a burning grain, a scorch mark, a spark or a puff of smoke: where, how large, and a second
    /// vector whose meaning is the kind's: heat and seed for glows, seed for marks, birth time and seed for sparks
    /// and smoke.
    struct Effect {
        float positionSize[4];
        float extra[4];
    };
    static_assert(sizeof(Effect) == 8 * sizeof(float));

    /// Sparks and smoke are drawn until this age, in seconds.
    static constexpr float sparkLife = 0.45f;
    static constexpr float smokeLife = 1.4f;
    /// Marks are kept at most one to a square of this side, in world units, so that a long trail's marks cost
    /// what the ground they cover does.
    static constexpr float markCell = 0.07f;

    GrainStore() = default;
    GrainStore(const GrainStore&) = delete;
    GrainStore& operator=(const GrainStore&) = delete;
    ~GrainStore();

    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    /// The renderer's material (or anything about it) may have changed: it is written again at the next
    /// `Prepare`.
    void Touch(MeshRenderer& renderer);

    /// Brings the instances up to date with what changed since the last call, at game time `now`, and the glows,
    /// sparks and smoke with them; clears the marks when `marksGeneration` differs from the last call's.
    /// Renderers whose material no longer draws as a grain are handed back in `left`, already removed.
    void Prepare(double now, std::uint64_t marksGeneration, std::vector<MeshRenderer*>& left);

    const std::vector<Instance>& Instances() const { return instances; }
    /// Identifies this store among every store made in the process (addresses can be reused).
    std::uint64_t Serial() const { return serial; }
    /// Advances at each `Prepare` that changed the instances; a copy made at `BaseVersion` needs only
    /// instances `ChangedFirst` to `ChangedEnd` written again to be current.
    std::uint64_t Version() const { return version; }
    std::uint64_t BaseVersion() const { return baseVersion; }
    std::size_t ChangedFirst() const { return changedFirst; }
    std::size_t ChangedEnd() const { return changedEnd; }

    /// Scorch marks, in the order they were made: a copy made at `MarksBaseVersion` needs only the marks from
    /// `MarksKept` on.
    const std::vector<Effect>& Marks() const { return marks; }
    std::uint64_t MarksVersion() const { return marksVersion; }
    std::uint64_t MarksBaseVersion() const { return marksBaseVersion; }
    std::size_t MarksKept() const { return marksKept; }

    /// This frame's glows and its live sparks and smoke.
    const std::vector<Effect>& Glows() const { return glows; }
    const std::vector<Effect>& Sparks() const { return sparks; }
    const std::vector<Effect>& Smoke() const { return smoke; }

    std::size_t Count() const { return slots.size(); }

private:
    struct Slot {
        MeshRenderer* renderer;
        Color rest;
        Vector3 position;
        float size;
        bool dirty;
        /// Index in `hot`, or -1 while the grain is not burning.
        std::int32_t hotIndex;
        /// Fire lit before the marks' generation moved on leaves no mark.
        std::uint64_t hotGeneration;
    };

    void MarkDirty(std::uint32_t index);
    /// Writes slot `index` into its instance; false when its material no longer draws as a grain.
    bool Write(std::uint32_t index, double now);
    /// Takes slot `index` out, moving the last slot into its place.
    void TakeOut(std::uint32_t index);
    void AddMark(const Slot& slot);
    void Wrote(std::uint32_t index);

    static std::uint64_t NextSerial();

    std::uint64_t serial = NextSerial();
    std::vector<Slot> slots;
    std::vector<Instance> instances;
    std::vector<std::uint32_t> dirty;
    /// Transforms of grains that moved since the last `Prepare` (their draw watch).
    std::vector<Transform*> moved;
    std::vector<std::uint32_t> hot;
    std::vector<Effect> marks;
    std::unordered_set<std::uint64_t> markedCells;
    std::vector<Effect> glows;
    std::vector<Effect> sparks;
    std::vector<Effect> smoke;
    std::uint64_t version = 0;
    std::uint64_t baseVersion = 0;
    std::size_t changedFirst = 0;
    std::size_t changedEnd = 0;
    std::uint64_t marksVersion = 0;
    std::uint64_t marksBaseVersion = 0;
    std::size_t marksKept = 0;
    /// How many marks there were at the last `Prepare`.
    std::size_t marksPrepared = 0;
    std::uint64_t generation = 0;
    double lastNow = 0.0;
    bool anyChange = false;
};

} // namespace powder
