#pragma once

#include <array>
#include <cstdint>

namespace powder {

/// The engine's seedable random generator: a xoshiro128** state per engine behind a static interface that acts on
/// the active one (see `EngineContext`). Each engine seeds its state from std::random_device when it is made, as
/// a new process would, and no engine's draws move another's sequence.
class Random {
public:
    /// A complete generator state; an all-zero state is invalid (xoshiro would only ever return zero).
    struct State {
        std::array<std::uint32_t, 4> words{};

        bool operator==(const State&) const = default;
    };

    /// Seeds the generator; the same seed yields the same sequence on every platform.
    static void InitState(int seed);

    /// Uniform in [0, 1] with both ends reachable: the top 24 bits of one draw divided by 2^24 - 1.
    static float value(); // lower-case: the name game code calls

    /// Uniform in [min, max], both ends included: min + (max - min) * value() worked in double, exactly min and
    /// max at the ends. Swapped bounds are allowed.
    static float Range(float min, float max);

    /// Uniform in [min, max) without modulo bias; returns min when max <= min.
    static int Range(int min, int max);

    static State GetState();

    /// A state seeded from std::random_device.
    static State StateFromSystem();

    /// Restores a state from GetState; an all-zero state is replaced by the one InitState(0) gives.
    static void SetState(State state);

private:
    static State& Current();
};

} // namespace powder
