#include "engine/audio/SoundMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace powder {
namespace {

std::shared_ptr<const SoundClip> Constant(float value, std::size_t length) {
    return std::make_shared<const SoundClip>(length, value);
}

/// `frames` frames of the mix, left channel.
std::vector<float> Pull(SoundMixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    mixer.Mix(out.data(), frames);
    std::vector<float> left;
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(out[static_cast<std::size_t>(i) * 2], out[static_cast<std::size_t>(i) * 2 + 1]) << "both sides";
        left.push_back(out[static_cast<std::size_t>(i) * 2]);
    }
    return left;
}

TEST(SoundMixer, SumsItsVoicesEachAtItsGainAndDropsAOneShotAtItsEnd) {
    SoundMixer mixer;
    const SoundMixer::VoiceId a = mixer.Play(Constant(0.2f, 100), 1.0f);
    const SoundMixer::VoiceId b = mixer.Play(Constant(0.1f, 50), 2.0f);
    EXPECT_NE(a, b);
    const std::vector<float> first = Pull(mixer, 50);
    EXPECT_NEAR(first[0], 0.4f, 1e-6f);
    EXPECT_NEAR(first[49], 0.4f, 1e-6f);
    EXPECT_FALSE(mixer.Playing(b)) << "b has played all of itself";
    EXPECT_TRUE(mixer.Playing(a));
    const std::vector<float> second = Pull(mixer, 60);
    EXPECT_NEAR(second[0], 0.2f, 1e-6f);
    EXPECT_EQ(second[55], 0.0f) << "a ended after 100 samples";
    EXPECT_EQ(mixer.VoiceCount(), 0);
    EXPECT_EQ(mixer.Play(std::make_shared<const SoundClip>(), 1.0f), 0u) << "an empty clip plays nothing";
}

TEST(SoundMixer, ALoopGoesRoundUntilStoppedAndItsGainSlidesWithoutAStep) {
    SoundMixer mixer;
    auto ramp = std::make_shared<SoundClip>();
    for (int i = 0; i < 10; ++i) {
        ramp->push_back(0.05f * static_cast<float>(i));
    }
    const SoundMixer::VoiceId loop = mixer.Play(ramp, 1.0f, true);
    const std::vector<float> out = Pull(mixer, 25);
    EXPECT_NEAR(out[10], 0.0f, 1e-6f) << "round again after ten";
    EXPECT_NEAR(out[23], 0.15f, 1e-6f);
    const SoundMixer::VoiceId level = mixer.Play(Constant(0.5f, 1000), 1.0f, true);
    mixer.Stop(loop);
    mixer.SetGain(level, 0.0f);
    const std::vector<float> fading = Pull(mixer, SoundMixer::sampleRate / 10);
    for (std::size_t i = 1; i < fading.size(); ++i) {
        ASSERT_LE(fading[i], fading[i - 1] + 1e-6f) << "never back up";
        ASSERT_LT(fading[i - 1] - fading[i], 0.01f) << "no step at " << i;
    }
    EXPECT_EQ(fading.back(), 0.0f) << "at its new gain within a tenth of a second";
    EXPECT_TRUE(mixer.Playing(level)) << "silent, still going round";
}

TEST(SoundMixer, MutedIsSilenceWhileTheVoicesGoOn) {
    SoundMixer mixer;
    auto ramp = std::make_shared<SoundClip>();
    for (int i = 0; i < 100; ++i) {
        ramp->push_back(0.001f * static_cast<float>(i));
    }
    mixer.Play(ramp, 1.0f, true);
    mixer.SetMuted(true);
    for (const float s : Pull(mixer, 30)) {
        EXPECT_EQ(s, 0.0f);
    }
    mixer.SetMuted(false);
    EXPECT_NEAR(Pull(mixer, 1)[0], 0.030f, 1e-6f) << "it went on while muted";
}

TEST(SoundMixer, ALoudSumBendsBelowFullScaleAndAQuietOnePassesUnchanged) {
    SoundMixer mixer;
    for (int i = 0; i < 8; ++i) {
        mixer.Play(Constant(0.9f, 10), 1.0f);
    }
    const float loud = Pull(mixer, 1)[0];
    EXPECT_LE(loud, 1.0f);
    EXPECT_GT(loud, 0.95f);
    mixer.StopAll();
    mixer.Play(Constant(-0.5f, 10), 1.0f);
    EXPECT_FLOAT_EQ(Pull(mixer, 1)[0], -0.5f);
}

TEST(SoundMixer, BeyondItsVoicesTheOldestOneShotMakesRoomAndLoopsStay) {
    SoundMixer mixer;
    const SoundMixer::VoiceId loop = mixer.Play(Constant(0.01f, 100), 1.0f, true);
    std::vector<SoundMixer::VoiceId> shots;
    for (int i = 0; i < SoundMixer::maxVoices + 5; ++i) {
        shots.push_back(mixer.Play(Constant(0.01f, 100), 1.0f));
    }
    EXPECT_EQ(mixer.VoiceCount(), SoundMixer::maxVoices);
    EXPECT_TRUE(mixer.Playing(loop));
    EXPECT_FALSE(mixer.Playing(shots.front()));
    EXPECT_TRUE(mixer.Playing(shots.back()));
}

} // namespace
} // namespace powder
