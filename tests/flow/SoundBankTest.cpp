#include "flow/SoundBank.h"

#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace powder {
namespace {

using Effect = SoundBank::Effect;

TEST(SoundBank, EveryEffectIsHeardAndStaysWithinFullScale) {
    const SoundBank bank;
    for (int i = 0; i < SoundBank::effectCount; ++i) {
        const auto effect = static_cast<Effect>(i);
        const SoundClip& clip = *bank.Clip(effect);
        ASSERT_FALSE(clip.empty()) << SoundBank::Name(effect);
        double energy = 0;
        float peak = 0;
        for (const float s : clip) {
            ASSERT_TRUE(std::isfinite(s)) << SoundBank::Name(effect);
            peak = std::max(peak, std::abs(s));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_LE(peak, 1.0f) << SoundBank::Name(effect);
        EXPECT_GT(peak, 0.3f) << SoundBank::Name(effect);
        EXPECT_GT(std::sqrt(energy / static_cast<double>(clip.size())), 0.01) << SoundBank::Name(effect);
        EXPECT_LT(clip.size(), static_cast<std::size_t>(SoundMixer::sampleRate * 3)) << "effects are short";
    }
}

TEST(SoundBank, LoopsJoinWithoutAClickAndOneShotsEndInSilence) {
    const SoundBank bank;
    for (int i = 0; i < SoundBank::effectCount; ++i) {
        const auto effect = static_cast<Effect>(i);
        const SoundClip& clip = *bank.Clip(effect);
        if (SoundBank::Loops(effect)) {
            // From the last sample round to the first the step is no bigger than steps inside the clip.
            float largest = 0;
            for (std::size_t k = 1; k < clip.size(); ++k) {
                largest = std::max(largest, std::abs(clip[k] - clip[k - 1]));
            }
            EXPECT_LE(std::abs(clip.front() - clip.back()), largest) << SoundBank::Name(effect);
        } else {
            EXPECT_LT(std::abs(clip.back()), 0.05f) << SoundBank::Name(effect) << " stops abruptly";
        }
    }
}

TEST(SoundBank, IsTheSameEveryTimeAndLeavesTheGamesRandomSequenceAlone) {
    Engine engine;
    const Engine::Scope use(engine);
    Random::InitState(666);
    const float expected = Random::value();
    Random::InitState(666);
    const SoundBank first;
    EXPECT_EQ(Random::value(), expected) << "synthesis draws nothing from the engine's generator";
    const SoundBank second;
    for (int i = 0; i < SoundBank::effectCount; ++i) {
        EXPECT_EQ(*first.Clip(static_cast<Effect>(i)), *second.Clip(static_cast<Effect>(i)));
    }
}

} // namespace
} // namespace powder
