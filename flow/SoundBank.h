#pragma once

#include "engine/audio/SoundMixer.h"

#include <array>
#include <memory>

namespace powder {

/// The game's sound effects, synthesised when the bank is made (no sample files): noise, oscillators, filters
/// and envelopes, from a fixed seed of their own, so every run sounds the same and the game's random sequence is
/// never touched.
class SoundBank {
public:
    enum class Effect {
        /// The fuse's crackle while grains burn (a loop).
        Crackle,
        Ignite,
        /// Water taking a grain.
        Quench,
        Door,
        Key,
        Plate,
        /// A rope's flame running along it (a loop).
        Rope,
        Rocket,
        Jumper,
        Win,
        Lose,
        Click,
    };
    static constexpr int effectCount = static_cast<int>(Effect::Click) + 1;

    SoundBank();

    const std::shared_ptr<const SoundClip>& Clip(Effect effect) const { return clips[static_cast<int>(effect)]; }
    /// Whether the effect is made to loop seamlessly.
    static bool Loops(Effect effect) { return effect == Effect::Crackle || effect == Effect::Rope; }
    static const char* Name(Effect effect);

private:
    std::array<std::shared_ptr<const SoundClip>, effectCount> clips;
};

} // namespace powder
