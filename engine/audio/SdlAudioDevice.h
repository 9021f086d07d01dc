#pragma once

#include "engine/audio/AudioDevice.h"

#include <cstdint>
#include <string>

namespace powder {

class SoundMixer;

/// Plays a mixer through SDL2's audio: the platform's default output (the desktop's sound server, the
/// browser's audio context in the web build, or whichever `SDL_AUDIODRIVER` names: "disk" writes a file,
/// "dummy" plays nowhere). Opening never fails loudly: without an output the device stays closed and says why.
/// The mixer must outlive the device.
class SdlAudioDevice final : public AudioDevice {
public:
    explicit SdlAudioDevice(SoundMixer& mixer);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool IsOpen() const override { return device != 0; }
    std::string Describe() const override { return description; }

private:
    static void Pull(void* self, std::uint8_t* stream, int bytes);

    SoundMixer& mixer;
    std::uint32_t device = 0;
    bool subsystem = false;
    std::string description;
};

} // namespace powder
