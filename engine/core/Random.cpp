#include "engine/core/Random.h"

#include "engine/core/EngineContext.h"

#include <bit>
#include <random>

namespace powder {
namespace {

// splitmix64 spreads a small seed over the whole state; it is a bijection of its counter, so two consecutive
// outputs are never both zero and the xoshiro state is never all zero.
std::uint64_t SplitMix64(std::uint64_t& counter) {
    counter += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = counter;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Random::State StateFromSeed(std::uint64_t seed) {
    const std::uint64_t low = SplitMix64(seed);
    const std::uint64_t high = SplitMix64(seed);
    return Random::State{{static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(low >> 32),
                          static_cast<std::uint32_t>(high), static_cast<std::uint32_t>(high >> 32)}};
}

// xoshiro128** 1.1 (Blackman and Vigna).
std::uint32_t Next(Random::State& state) {
    auto& s = state.words;
    const std::uint32_t result = std::rotl(s[1] * 5u, 7) * 9u;
    const std::uint32_t shifted = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= shifted;
    s[3] = std::rotl(s[3], 11);
    return result;
}

} // namespace

Random::State& Random::Current() {
    return EngineContext::Active().random;
}

Random::State Random::StateFromSystem() {
    std::random_device device;
    const std::uint64_t seed = (static_cast<std::uint64_t>(device()) << 32) | device();
    return StateFromSeed(seed);
}

void Random::InitState(int seed) {
    // Through uint32 so the seed means the same thing whatever the width of int on the platform.
    Current() = StateFromSeed(static_cast<std::uint32_t>(seed));
}

float Random::value() {
    // 24 bits fit a float's significand exactly, and one correctly rounded division keeps the result identical
    // on every IEEE platform.
    constexpr float largest = 16777215.0f; // 2^24 - 1
    return static_cast<float>(Next(Current()) >> 8) / largest;
}

float Random::Range(float min, float max) {
    const float t = value();
    // Pinned because with bounds of very different magnitude max - min rounds and min + (max - min) misses max.
    // t == 0 needs no pin: min + d * 0 is min.
    if (t == 1.0f) {
        return max;
    }
    // In double so max - min cannot overflow; the result lies between min and max and rounds back into the range.
    const double low = min;
    return static_cast<float>(low + (static_cast<double>(max) - low) * static_cast<double>(t));
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's multiply-and-reject: unbiased, and usually a single draw.
    std::uint64_t product = static_cast<std::uint64_t>(Next(Current())) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(Next(Current())) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(product >> 32));
}

Random::State Random::GetState() {
    return Current();
}

void Random::SetState(State state) {
    if (state == State{}) {
        InitState(0);
        return;
    }
    Current() = state;
}

} // namespace powder
