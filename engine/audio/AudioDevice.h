#pragma once

#include <string>

namespace powder {

/// Where a mixer's output is heard: a device pulls from its `SoundMixer` on a thread of its own while it is
/// open. Hosts choose the back end (SDL2 audio on the desktop and in the browser); with none, or with one that
/// found no output, the game is silent and nothing else changes.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Whether the mixer is being played.
    virtual bool IsOpen() const = 0;
    /// The output played on, or why there is none.
    virtual std::string Describe() const = 0;
};

} // namespace powder
