#include "flow/GameSounds.h"

#include "tests/flow/FlowFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace powder {
namespace {

using testing::FlowGame;
using testing::TempFolder;

/// Loudness of what the mixer plays over the next `seconds`, as an audio device would pull it.
double Loudness(SoundMixer& mixer, float seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * SoundMixer::sampleRate) * 2);
    mixer.Mix(out.data(), static_cast<int>(out.size() / 2));
    double energy = 0;
    for (const float s : out) {
        energy += static_cast<double>(s) * s;
    }
    return std::sqrt(energy / static_cast<double>(out.size()));
}

FlowGame::Options StraightIn() {
    FlowGame::Options options;
    options.title = false;
    return options;
}

TEST(GameSounds, LightingATrailIsHeardAndSoundOffIsSilence) {
    for (const bool on : {true, false}) {
        TempFolder folder;
        FlowGame game(folder / "store.json", StraightIn());
        game.Flow().Sounds().SetOn(on);
        game.Frames(2);
        game.Drag({-2.6f, 0.0f}, {3.0f, 0.0f}, 30);
        // Pulled as a device would: what drawing and waiting made is gone before the trail is lit.
        Loudness(game.Flow().Mixer(), 2.0f);
        game.TapDetonator();
        double loudest = 0;
        for (int i = 0; i < 40; ++i) {
            game.Frames(3);
            loudest = std::max(loudest, Loudness(game.Flow().Mixer(), 3.0f / 60.0f));
        }
        if (on) {
            EXPECT_GT(loudest, 0.02) << "the ignition and the fuse's crackle";
            EXPECT_GT(game.Flow().Sounds().CrackleGain(), 0.0f);
        } else {
            EXPECT_EQ(loudest, 0.0) << "sound off is silence";
        }
    }
}

TEST(GameSounds, TheCrackleGrowsWithTheBurningUpToItsCap) {
    TempFolder folder;
    FlowGame game(folder / "store.json", StraightIn());
    game.Frames(2);
    GameSounds& sounds = game.Flow().Sounds();
    PowderController& field = *game.Game().powderController;
    const auto steady = [&](int reportsPerFrame) {
        for (int frame = 0; frame < 120; ++frame) {
            for (int r = 0; r < reportsPerFrame; ++r) {
                field.BlowupedInPosition.Raise(Vector3::zero(), 0.1f);
            }
            sounds.Update(1.0f / 60.0f, true);
        }
        return sounds.CrackleGain();
    };
    const float none = steady(0);
    const float some = steady(1);
    const float more = steady(5);
    const float blaze = steady(500);
    EXPECT_EQ(none, 0.0f);
    EXPECT_GT(some, none);
    EXPECT_GT(more, some);
    EXPECT_GT(blaze, more);
    EXPECT_LE(blaze, GameSounds::crackleCap);
    EXPECT_GT(blaze, GameSounds::crackleCap * 0.95f);
    sounds.Update(1.0f / 60.0f, false);
    EXPECT_EQ(sounds.CrackleGain(), 0.0f) << "silent while the game stands still";
}

TEST(GameSounds, MechanismsAreHeardWhenTheyAct) {
    // A door opened by a key, a rocket: each starts a voice of its own when the level plays out.
    TempFolder folder;
    FlowGame::Options options = StraightIn();
    options.levels = {testing::Asset("levels/key_door.json")};
    options.replay = testing::Asset("recordings/key_door_win.json");
    FlowGame game(folder / "store.json", options);
    int most = 0;
    for (int i = 0; i < 900 && game.Flow().Current() != GameFlow::Screen::WinCard; ++i) {
        game.Frames(1);
        most = std::max(most, game.Flow().Mixer().VoiceCount());
    }
    EXPECT_GE(most, 4) << "ignition, crackle, key, door, rocket, win overlap";
}

} // namespace
} // namespace powder
