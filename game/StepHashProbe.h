#pragma once

#include "engine/scene/Behaviour.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace powder {

class Engine;
class GameController;

/// The state hash at one fixed step, counted from the run's first.
struct StepHash {
    std::uint64_t step = 0;
    std::uint64_t hash = 0;
};

/// Takes the state hash (`StateHash`) at every `every`-th fixed step, after the game's fixed-step work of that
/// step and before its physics, so the figures do not depend on how steps fall into frames. Its own object
/// counts in the hash, so every front end that compares hashes with another's makes it the same way: with
/// `Attach`, once the game scene is loaded and before the first frame.
class StepHashProbe final : public Behaviour {
public:
    /// A new root object "StepHashProbe" in `engine`'s scene with the probe on it; `every` 0 takes none.
    static StepHashProbe& Attach(Engine& engine, const GameController* game, std::uint64_t every);

    void FixedUpdate() override;

    /// Fixed steps seen so far.
    std::uint64_t Steps() const { return steps; }
    /// The hashes taken so far, in order.
    const std::vector<StepHash>& Hashes() const { return hashes; }
    std::vector<StepHash> TakeHashes() { return std::move(hashes); }
    /// Called with each hash as it is taken.
    std::function<void(const StepHash&)> onHash;

private:
    Engine* engine = nullptr;
    const GameController* game = nullptr;
    std::uint64_t every = 0;
    std::uint64_t steps = 0;
    std::vector<StepHash> hashes;
};

} // namespace powder
