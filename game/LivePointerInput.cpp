#include "game/LivePointerInput.h"

#include "game/PlayerController.h"

namespace powder {

void LivePointerInput::Attach(PlayerController& player) {
    recording = std::make_unique<InputRecorder>();
    player.recorderData = recording.get();
    player.recorderMode = PlayerController::RecordMode::Write;
}

} // namespace powder
