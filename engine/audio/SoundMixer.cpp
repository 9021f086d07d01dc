#include "engine/audio/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace powder {

namespace {

/// How far a gain moves towards its target each sample: the whole way in about 20 ms.
constexpr float gainStep = 1.0f / (0.02f * static_cast<float>(SoundMixer::sampleRate));

/// Loud sums bend smoothly towards 1 rather than clip: below 0.8 the signal passes unchanged.
float Limit(float x) {
    constexpr float knee = 0.8f;
    const float a = std::abs(x);
    if (a <= knee) {
        return x;
    }
    const float bent = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
    return std::copysign(bent, x);
}

} // namespace

SoundMixer::VoiceId SoundMixer::Play(std::shared_ptr<const SoundClip> clip, float gain, bool loop) {
    if (!clip || clip->empty()) {
        return 0;
    }
    gain = std::clamp(gain, 0.0f, 4.0f);
    const std::lock_guard hold(lock);
    if (static_cast<int>(voices.size()) >= maxVoices) {
        auto oldest = std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.loop; });
        if (oldest == voices.end()) {
            return 0;
        }
        voices.erase(oldest);
    }
    Voice voice;
    voice.id = nextId++;
    if (nextId == 0) {
        nextId = 1;
    }
    voice.clip = std::move(clip);
    voice.gain = gain;
    voice.target = gain;
    voice.loop = loop;
    voices.push_back(std::move(voice));
    return voices.back().id;
}

void SoundMixer::SetGain(VoiceId id, float gain) {
    const std::lock_guard hold(lock);
    for (Voice& voice : voices) {
        if (voice.id == id) {
            voice.target = std::clamp(gain, 0.0f, 4.0f);
        }
    }
}

void SoundMixer::Stop(VoiceId id) {
    const std::lock_guard hold(lock);
    std::erase_if(voices, [id](const Voice& v) { return v.id == id; });
}

void SoundMixer::StopAll() {
    const std::lock_guard hold(lock);
    voices.clear();
}

bool SoundMixer::Playing(VoiceId id) const {
    const std::lock_guard hold(lock);
    return id != 0 && std::any_of(voices.begin(), voices.end(), [id](const Voice& v) { return v.id == id; });
}

int SoundMixer::VoiceCount() const {
    const std::lock_guard hold(lock);
    return static_cast<int>(voices.size());
}

void SoundMixer::SetMuted(bool value) {
    const std::lock_guard hold(lock);
    muted = value;
}

bool SoundMixer::Muted() const {
    const std::lock_guard hold(lock);
    return muted;
}

void SoundMixer::Mix(float* out, int frames) {
    if (frames <= 0) {
        return;
    }
    const auto count = static_cast<std::size_t>(frames);
    std::fill(out, out + count * 2, 0.0f);
    const std::lock_guard hold(lock);
    for (Voice& voice : voices) {
        const SoundClip& samples = *voice.clip;
        for (std::size_t i = 0; i < count; ++i) {
            if (voice.position >= samples.size()) {
                if (!voice.loop) {
                    break;
                }
                voice.position = 0;
            }
            if (voice.gain != voice.target) {
                voice.gain = voice.gain < voice.target ? std::min(voice.target, voice.gain + gainStep)
                                                       : std::max(voice.target, voice.gain - gainStep);
            }
            out[i * 2] += samples[voice.position++] * voice.gain;
        }
    }
    std::erase_if(voices, [](const Voice& v) { return !v.loop && v.position >= v.clip->size(); });
    for (std::size_t i = 0; i < count; ++i) {
        const float sample = muted ? 0.0f : Limit(out[i * 2]);
        out[i * 2] = sample;
        out[i * 2 + 1] = sample;
    }
}

} // namespace powder
