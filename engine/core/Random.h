#pragma once

#include <array>
#include <cstdint>

namespace powder {

/// The engine's seedable random generator: one process-wide xoshiro128** state behind a static interface.
/// Not synchronised: call it from the game thread only, so sequences stay reproducible.
/// Until InitState or SetState is called, the state is seeded from std::random_device.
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

    /// Restores a state from GetState; an all-zero state is replaced by the one InitState(0) gives.
    static void SetState(State state);
};

} // namespace powder
