#include "game/ReplayInput.h"

#include "game/PlayerController.h"

namespace powder {

std::string ReplayInput::Load() {
    auto read = InputRecorder::Read(file);
    if (!read) {
        return "cannot load the recording: " + read.Error().Message();
    }
    recording = std::move(read.Value());
    return {};
}

void ReplayInput::Attach(PlayerController& player) {
    player.recorderData = recording.get();
    player.recorderMode = PlayerController::RecordMode::Read;
}

float ReplayInput::FrameLength(int attemptFrame, float live) const {
    return recording ? recording->FrameLength(attemptFrame) : live;
}

} // namespace powder
