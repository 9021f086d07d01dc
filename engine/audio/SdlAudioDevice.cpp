#include "engine/audio/SdlAudioDevice.h"

#include "engine/audio/SoundMixer.h"

#include <SDL.h>

#include <cstring>

namespace powder {

SdlAudioDevice::SdlAudioDevice(SoundMixer& soundMixer) : mixer(soundMixer) {
    // Counted by SDL: the window's own SDL_Init and this one close independently.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        description = std::string("no audio: ") + SDL_GetError();
        return;
    }
    subsystem = true;
    SDL_AudioSpec wanted{};
    wanted.freq = SoundMixer::sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    // About 23 ms a buffer: short enough that a sound follows its cause, long enough for a busy frame.
    wanted.samples = 1024;
    wanted.callback = &SdlAudioDevice::Pull;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    // The mixer's own format and rate: SDL converts for the output when it must.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device == 0) {
        description = std::string("no audio output: ") + SDL_GetError();
        return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    description = std::string("audio through ") + (driver != nullptr ? driver : "an unnamed driver");
    SDL_PauseAudioDevice(device, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);
    }
    if (subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::Pull(void* self, std::uint8_t* stream, int bytes) {
    auto& owner = *static_cast<SdlAudioDevice*>(self);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    owner.mixer.Mix(reinterpret_cast<float*>(stream), frames);
    const int written = frames * static_cast<int>(2 * sizeof(float));
    if (written < bytes) {
        std::memset(stream + written, 0, static_cast<std::size_t>(bytes - written));
    }
}

} // namespace powder
