#include "flow/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace powder {

namespace {

constexpr float rate = static_cast<float>(SoundMixer::sampleRate);
constexpr float tau = 2.0f * std::numbers::pi_v<float>;

std::size_t Samples(float seconds) {
    return static_cast<std::size_t>(seconds * rate);
}

/// White noise from -1 to 1 on a seed of its own.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed != 0 ? seed : 1) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
    /// Uniform in 0 to 1.
    float Unit() { return Next() * 0.5f + 0.5f; }

private:
    std::uint32_t state;
};

/// A one-pole low-pass filter; its cutoff may change every sample.
class LowPass {
public:
    float Step(float x, float cutoff) {
        const float a = 1.0f - std::exp(-tau * cutoff / rate);
        y += a * (x - y);
        return y;
    }

private:
    float y = 0;
};

/// A resonant band-pass filter (the audio cookbook's, constant peak gain).
class BandPass {
public:
    BandPass(float centre, float q) {
        const float w = tau * centre / rate;
        const float alpha = std::sin(w) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0f * std::cos(w) / a0;
        a2 = (1.0f - alpha) / a0;
    }
    float Step(float x) {
        const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    float b0, b2, a1, a2;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

/// Rises linearly over `attack` seconds, then decays by e every `decay` seconds.
float Strike(float t, float attack, float decay) {
    if (t < 0.0f) {
        return 0.0f;
    }
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / decay);
}

/// Rises over `attack`, holds until `release` seconds before `length`, then falls to 0 at `length`.
float Gate(float t, float attack, float release, float length) {
    if (t < 0.0f || t >= length) {
        return 0.0f;
    }
    return std::min({1.0f, t / attack, (length - t) / release});
}

/// A sine whose frequency follows `hz(t)`: the phase is summed sample by sample so sweeps stay smooth.
template <class Hz>
void AddSweep(std::vector<float>& out, float start, float length, float amplitude, Hz hz, float attack, float decay) {
    float phase = 0;
    const std::size_t from = Samples(start);
    const std::size_t count = std::min(out.size() - std::min(out.size(), from), Samples(length));
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        phase += tau * hz(t) / rate;
        out[from + i] += amplitude * Strike(t, attack, decay) * std::sin(phase);
    }
}

/// A bell-like note: a few inharmonic partials, the higher ones dying sooner.
void AddBell(std::vector<float>& out, float start, float hz, float amplitude, float decay) {
    const float ratios[] = {1.0f, 2.76f, 5.4f};
    const float gains[] = {1.0f, 0.35f, 0.15f};
    const float decays[] = {1.0f, 0.45f, 0.25f};
    for (int p = 0; p < 3; ++p) {
        AddSweep(
            out, start, decay * 5.0f, amplitude * gains[p], [f = hz * ratios[p]](float) { return f; }, 0.004f,
            decay * decays[p]);
    }
}

/// A warm tone (odd harmonics, as a softened triangle) with a slow vibrato.
void AddTone(std::vector<float>& out, float start, float length, float hz, float endHz, float amplitude) {
    float phase = 0;
    const std::size_t from = Samples(start);
    const std::size_t count = std::min(out.size() - std::min(out.size(), from), Samples(length));
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        const float glide = hz + (endHz - hz) * std::min(1.0f, t / length);
        const float f = glide * (1.0f + 0.006f * std::sin(tau * 5.0f * t));
        phase += tau * f / rate;
        const float wave = std::sin(phase) + std::sin(3.0f * phase) / 9.0f + std::sin(5.0f * phase) / 25.0f;
        out[from + i] += amplitude * Gate(t, 0.012f, 0.25f, length) * wave;
    }
}

/// Short sharp clicks at random moments, `perSecond` on average, each a few milliseconds of bright noise; the
/// positions wrap so that a looped clip has no seam.
void AddClicks(std::vector<float>& out, Noise& noise, float perSecond, float amplitude, float lengthMs) {
    const std::size_t n = out.size();
    const auto clicks = static_cast<int>(perSecond * static_cast<float>(n) / rate);
    const std::size_t span = Samples(lengthMs / 1000.0f);
    for (int c = 0; c < clicks; ++c) {
        const auto at = static_cast<std::size_t>(noise.Unit() * static_cast<float>(n - 1));
        const float level = amplitude * (0.25f + 0.75f * noise.Unit() * noise.Unit());
        float previous = 0;
        for (std::size_t i = 0; i < span; ++i) {
            const float t = static_cast<float>(i) / rate;
            const float x = noise.Next();
            // A first difference brightens the burst: crackle, not thud.
            out[(at + i) % n] += level * std::exp(-t * 1000.0f / (lengthMs * 0.3f)) * (x - previous) * 0.5f;
            previous = x;
        }
    }
}

/// Folds the last `fade` seconds over the start, so the clip loops without a click.
std::vector<float> Looped(std::vector<float> clip, float fade) {
    const std::size_t f = std::min(Samples(fade), clip.size() / 2);
    const std::size_t length = clip.size() - f;
    for (std::size_t i = 0; i < f; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(f);
        clip[i] = clip[i] * w + clip[length + i] * (1.0f - w);
    }
    clip.resize(length);
    return clip;
}

/// Scales the clip so that its loudest sample is `peak`.
std::vector<float> Normalised(std::vector<float> clip, float peak) {
    float top = 0;
    for (const float s : clip) {
        top = std::max(top, std::abs(s));
    }
    if (top > 0.0f) {
        for (float& s : clip) {
            s *= peak / top;
        }
    }
    return clip;
}

std::vector<float> Crackle() {
    Noise noise(0xC2AC);
    std::vector<float> out(Samples(1.6f));
    BandPass hiss(2600.0f, 0.8f);
    for (float& s : out) {
        s = 0.05f * hiss.Step(noise.Next());
    }
    AddClicks(out, noise, 110.0f, 0.9f, 3.0f);
    AddClicks(out, noise, 14.0f, 0.6f, 9.0f);
    return Normalised(Looped(std::move(out), 0.1f), 0.8f);
}

std::vector<float> Ignite() {
    Noise noise(0x1617);
    std::vector<float> out(Samples(1.0f));
    AddSweep(
        out, 0.0f, 0.6f, 0.9f, [](float t) { return 40.0f + 60.0f * std::exp(-t * 12.0f); }, 0.003f, 0.16f);
    LowPass whoosh;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float cutoff = 300.0f + 4500.0f * Strike(t, 0.08f, 0.25f);
        out[i] += 0.7f * Strike(t, 0.02f, 0.3f) * whoosh.Step(noise.Next(), cutoff);
    }
    AddClicks(out, noise, 40.0f, 0.4f, 3.0f);
    return Normalised(std::move(out), 0.9f);
}

std::vector<float> Quench() {
    Noise noise(0x9E7C);
    std::vector<float> out(Samples(0.6f));
    LowPass low;
    LowPass body;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float x = noise.Next();
        const float hiss = x - low.Step(x, 2500.0f);
        out[i] = Strike(t, 0.01f, 0.16f) * (0.8f * hiss + 0.4f * body.Step(x, 700.0f));
    }
    return Normalised(std::move(out), 0.7f);
}

std::vector<float> Door() {
    Noise noise(0xD002);
    std::vector<float> out(Samples(0.9f));
    LowPass slide;
    LowPass rumble;
    float saw = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        saw += 48.0f / rate;
        saw -= std::floor(saw);
        const float gate = Gate(t, 0.06f, 0.15f, 0.7f);
        out[i] =
            gate * (0.8f * slide.Step(noise.Next(), 420.0f) * 3.0f + 0.3f * rumble.Step(saw * 2.0f - 1.0f, 180.0f));
    }
    AddSweep(
        out, 0.66f, 0.24f, 0.8f, [](float) { return 72.0f; }, 0.002f, 0.07f);
    return Normalised(std::move(out), 0.7f);
}

std::vector<float> Key() {
    std::vector<float> out(Samples(0.9f));
    AddBell(out, 0.0f, 1318.5f, 0.6f, 0.3f);
    AddBell(out, 0.09f, 1975.5f, 0.5f, 0.35f);
    return Normalised(std::move(out), 0.6f);
}

std::vector<float> Plate() {
    Noise noise(0x91A7);
    std::vector<float> out(Samples(0.3f));
    for (std::size_t i = 0; i < Samples(0.004f); ++i) {
        out[i] = 0.5f * noise.Next();
    }
    AddSweep(
        out, 0.0f, 0.3f, 0.9f, [](float t) { return 95.0f + 70.0f * std::exp(-t * 30.0f); }, 0.002f, 0.08f);
    return Normalised(std::move(out), 0.8f);
}

std::vector<float> Rope() {
    Noise noise(0x207E);
    std::vector<float> out(Samples(1.1f));
    BandPass sizzle(4200.0f, 1.4f);
    LowPass flutter;
    for (float& s : out) {
        const float wobble = 0.6f + 0.4f * flutter.Step(noise.Next(), 18.0f) * 8.0f;
        s = 0.5f * std::clamp(wobble, 0.2f, 1.0f) * sizzle.Step(noise.Next());
    }
    AddClicks(out, noise, 30.0f, 0.5f, 2.5f);
    return Normalised(Looped(std::move(out), 0.1f), 0.7f);
}

std::vector<float> Rocket() {
    Noise noise(0x70C7);
    std::vector<float> out(Samples(1.9f));
    LowPass roar;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float cutoff = 400.0f + 2600.0f * std::min(1.0f, t / 1.2f);
        out[i] = 0.9f * Gate(t, 0.08f, 0.6f, 1.9f) * roar.Step(noise.Next(), cutoff) * 2.5f;
    }
    AddSweep(
        out, 0.05f, 1.8f, 0.2f, [](float t) { return 500.0f + 1300.0f * std::min(1.0f, t / 1.5f); }, 0.1f, 0.9f);
    AddSweep(
        out, 0.0f, 0.3f, 0.7f, [](float) { return 120.0f; }, 0.002f, 0.07f);
    return Normalised(std::move(out), 0.85f);
}

std::vector<float> Jumper() {
    Noise noise(0x3A3E);
    std::vector<float> out(Samples(0.7f));
    AddSweep(
        out, 0.0f, 0.7f, 0.6f,
        [](float t) { return t < 0.22f ? 250.0f + 650.0f * t / 0.22f : 900.0f - 300.0f * (t - 0.22f); }, 0.01f, 0.3f);
    LowPass puff;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        out[i] += 0.5f * Strike(t, 0.01f, 0.12f) * puff.Step(noise.Next(), 1500.0f) * 2.0f;
    }
    return Normalised(std::move(out), 0.7f);
}

std::vector<float> Win() {
    std::vector<float> out(Samples(1.8f));
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int n = 0; n < 4; ++n) {
        const float start = 0.11f * static_cast<float>(n);
        const float decay = n == 3 ? 0.6f : 0.3f;
        AddSweep(
            out, start, 1.8f - start, 0.5f, [f = notes[n]](float) { return f; }, 0.005f, decay);
        AddSweep(
            out, start, 1.8f - start, 0.15f, [f = notes[n] * 2.0f](float) { return f; }, 0.005f, decay * 0.6f);
    }
    AddBell(out, 0.33f, 2093.0f, 0.12f, 0.5f);
    return Normalised(std::move(out), 0.75f);
}

std::vector<float> Lose() {
    std::vector<float> out(Samples(1.3f));
    AddTone(out, 0.0f, 0.38f, 392.0f, 388.0f, 0.5f);
    AddTone(out, 0.36f, 0.94f, 311.1f, 285.0f, 0.5f);
    return Normalised(std::move(out), 0.6f);
}

std::vector<float> Click() {
    Noise noise(0xC11C);
    std::vector<float> out(Samples(0.05f));
    AddSweep(
        out, 0.0f, 0.05f, 0.7f, [](float) { return 1900.0f; }, 0.001f, 0.006f);
    for (std::size_t i = 0; i < Samples(0.002f); ++i) {
        out[i] += 0.3f * noise.Next();
    }
    return Normalised(std::move(out), 0.45f);
}

} // namespace

SoundBank::SoundBank() {
    const auto keep = [this](Effect effect, std::vector<float> samples) {
        clips[static_cast<int>(effect)] = std::make_shared<const SoundClip>(std::move(samples));
    };
    keep(Effect::Crackle, Crackle());
    keep(Effect::Ignite, Ignite());
    keep(Effect::Quench, Quench());
    keep(Effect::Door, Door());
    keep(Effect::Key, Key());
    keep(Effect::Plate, Plate());
    keep(Effect::Rope, Rope());
    keep(Effect::Rocket, Rocket());
    keep(Effect::Jumper, Jumper());
    keep(Effect::Win, Win());
    keep(Effect::Lose, Lose());
    keep(Effect::Click, Click());
}

const char* SoundBank::Name(Effect effect) {
    switch (effect) {
    case Effect::Crackle:
        return "crackle";
    case Effect::Ignite:
        return "ignite";
    case Effect::Quench:
        return "quench";
    case Effect::Door:
        return "door";
    case Effect::Key:
        return "key";
    case Effect::Plate:
        return "plate";
    case Effect::Rope:
        return "rope";
    case Effect::Rocket:
        return "rocket";
    case Effect::Jumper:
        return "jumper";
    case Effect::Win:
        return "win";
    case Effect::Lose:
        return "lose";
    case Effect::Click:
        return "click";
    }
    return "?";
}

} // namespace powder
