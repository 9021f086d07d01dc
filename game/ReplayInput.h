#pragma once

#include "game/InputRecorder.h"
#include "game/PlayerInput.h"

#include <filesystem>
#include <memory>

namespace powder {

/// A recording file replayed as the player's input in every attempt, each from its first step, with the frame
/// lengths it was recorded with (past them, `InputRecorder::defaultFrameLength`).
class ReplayInput final : public PlayerInput {
public:
    explicit ReplayInput(std::filesystem::path file) : file(std::move(file)) {}

    std::string Load() override;
    void Attach(PlayerController& player) override;
    float FrameLength(int attemptFrame, float live) const override;
    /// The recording once loaded; null before.
    const InputRecorder* Recording() const { return recording.get(); }

private:
    std::filesystem::path file;
    std::unique_ptr<InputRecorder> recording;
};

} // namespace powder
