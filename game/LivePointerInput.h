#pragma once

#include "game/InputRecorder.h"
#include "game/PlayerInput.h"

#include <memory>

namespace powder {

/// The engine's pointer (the window's mouse and finger, a script's, or none: an idle pointer) as the player's
/// input, recorded step by step so that every attempt can be written out and replayed.
class LivePointerInput final : public PlayerInput {
public:
    void Attach(PlayerController& player) override;

private:
    std::unique_ptr<InputRecorder> recording;
};

} // namespace powder
