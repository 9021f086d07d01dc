#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace powder {

/// Samples of one sound, mono, at `SoundMixer::sampleRate`, from -1 to 1.
using SoundClip = std::vector<float>;

/// Mixes sound clips into what an audio device plays: one-shot and looping voices, each with its own gain,
/// summed, softly limited, and muted as a whole. Voices are started and changed on the game's thread and mixed
/// on the device's; each side holds one short lock. Without a device pulling, voices wait where they are (a
/// one-shot is taken out once the voice limit is reached), so a silent machine costs nothing and fails nowhere.
class SoundMixer {
public:
    static constexpr int sampleRate = 44100;
    /// Voices beyond this take the place of the oldest one-shot voice.
    static constexpr int maxVoices = 32;
    /// A voice's number; 0 is none.
    using VoiceId = std::uint32_t;

    /// Starts `clip` at `gain` (0 to 4), once or over and over; 0 for an empty clip.
    VoiceId Play(std::shared_ptr<const SoundClip> clip, float gain = 1.0f, bool loop = false);
    /// A new gain for a voice; it slides there over a few milliseconds, so changes never click. Nothing for a
    /// voice that has ended.
    void SetGain(VoiceId voice, float gain);
    void Stop(VoiceId voice);
    void StopAll();
    /// Whether the voice still plays (a loop until stopped, a one-shot until its end).
    bool Playing(VoiceId voice) const;
    int VoiceCount() const;

    /// Muted, the output is silence; voices go on advancing, so a loop unmuted later is where it would be.
    void SetMuted(bool value);
    bool Muted() const;

    /// Writes `frames` stereo frames (left and right interleaved, both the same) into `out` and advances every
    /// voice by as much.
    void Mix(float* out, int frames);

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const SoundClip> clip;
        std::size_t position = 0;
        float gain = 1.0f;
        float target = 1.0f;
        bool loop = false;
    };

    mutable std::mutex lock;
    std::vector<Voice> voices;
    VoiceId nextId = 1;
    bool muted = false;
};

} // namespace powder
