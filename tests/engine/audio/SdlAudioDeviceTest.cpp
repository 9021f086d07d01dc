#include "engine/audio/SdlAudioDevice.h"

#include "engine/audio/SoundMixer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace powder {
namespace {

using testing::TempFolder;

/// SDL's audio driver chosen for one test, through its environment variables.
struct Driver {
    Driver(const char* name, const std::filesystem::path& file = {}) {
        setenv("SDL_AUDIODRIVER", name, 1);
        if (!file.empty()) {
            setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        }
    }
    ~Driver() {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
};

/// The samples the disk driver wrote, once at least `wanted` are there (it writes at the pace of playing).
std::vector<float> Written(const std::filesystem::path& file, std::size_t wanted) {
    for (int i = 0; i < 200; ++i) {
        std::error_code ec;
        if (std::filesystem::file_size(file, ec) >= wanted * sizeof(float) && !ec) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (const float s : samples) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

std::shared_ptr<const SoundClip> Tone() {
    auto tone = std::make_shared<SoundClip>();
    for (int i = 0; i < SoundMixer::sampleRate / 10; ++i) {
        tone->push_back(0.5f * std::sin(static_cast<float>(i) * 0.06f));
    }
    return tone;
}

TEST(SdlAudioDevice, PlaysTheMixerThroughSdlAndMutedPlaysSilence) {
    for (const bool muted : {false, true}) {
        TempFolder folder;
        const std::filesystem::path file = folder / "out.raw";
        const Driver disk("disk", file);
        SoundMixer mixer;
        mixer.SetMuted(muted);
        mixer.Play(Tone(), 1.0f, true);
        std::vector<float> samples;
        {
            SdlAudioDevice device(mixer);
            ASSERT_TRUE(device.IsOpen()) << device.Describe();
            EXPECT_NE(device.Describe().find("disk"), std::string::npos) << device.Describe();
            samples = Written(file, 4096);
        }
        ASSERT_GE(samples.size(), 4096u);
        if (muted) {
            EXPECT_EQ(Peak(samples), 0.0f);
        } else {
            EXPECT_GT(Peak(samples), 0.3f);
        }
    }
}

TEST(SdlAudioDevice, WithoutAnOutputItStaysClosedSaysWhyAndTheMixerStillWorks) {
    const Driver none("no-such-driver");
    SoundMixer mixer;
    SdlAudioDevice device(mixer);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(device.Describe().empty());
    mixer.Play(Tone(), 1.0f);
    std::vector<float> out(200);
    mixer.Mix(out.data(), 100);
    EXPECT_GT(Peak(out), 0.0f);
}

} // namespace
} // namespace powder
