#include "game/InputRecorder.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/DataFileWriter.h"
#include "engine/runtime/Engine.h"

#include <cmath>
#include <string>

namespace powder {

void InputRecorder::Fields(FieldVisitor& v) {
    v("recordedQueue", recordedQueue);
    v("frameLengths", frameLengths);
    v("level", level);
}

std::optional<FieldProblem> InputRecorder::CheckFields() const {
    for (std::size_t i = 0; i < recordedQueue.size(); ++i) {
        const int action = static_cast<int>(recordedQueue[i].action);
        if (action < 0 || action > 3) {
            return FieldProblem{"/recordedQueue/" + std::to_string(i) + "/action",
                                "expected an action from 0 to 3 (Nothing, MouseDown, MouseHold, MouseUp), found " +
                                    std::to_string(action)};
        }
    }
    for (std::size_t i = 0; i < frameLengths.size(); ++i) {
        if (!(frameLengths[i] >= 0.0f) || !std::isfinite(frameLengths[i])) {
            return FieldProblem{"/frameLengths/" + std::to_string(i),
                                "expected a frame length in seconds, 0 or more and within float range"};
        }
    }
    return std::nullopt;
}

void InputRecorder::StartRecord() {
    recordedQueue.clear();
    frameLengths.clear();
}

Vector3 InputRecorder::Position(int fixedUpdateIndex) const {
    if (fixedUpdateIndex < 0 || fixedUpdateIndex >= LinesRecorded()) {
        return Vector3::zero();
    }
    return recordedQueue[static_cast<std::size_t>(fixedUpdateIndex)].position;
}

InputRecorder::ActionType InputRecorder::Action(int fixedUpdateIndex) const {
    if (fixedUpdateIndex < 0 || fixedUpdateIndex >= LinesRecorded()) {
        return ActionType::Nothing;
    }
    return recordedQueue[static_cast<std::size_t>(fixedUpdateIndex)].action;
}

float InputRecorder::FrameLength(int frameIndex) const {
    if (frameIndex < 0 || frameIndex >= FramesRecorded()) {
        return defaultFrameLength;
    }
    return frameLengths[static_cast<std::size_t>(frameIndex)];
}

Result<std::unique_ptr<InputRecorder>> InputRecorder::Read(const std::filesystem::path& file) {
    Result<std::unique_ptr<SettingsAsset>> read = Engine::Active().Assets().ReadAssetFile(file);
    if (!read) {
        return read.Error();
    }
    if (dynamic_cast<InputRecorder*>(read.Value().get()) == nullptr) {
        return DataError{file.string(), "/type", "expected \"InputRecorder\""};
    }
    return std::unique_ptr<InputRecorder>(static_cast<InputRecorder*>(read.Value().release()));
}

std::optional<DataError> InputRecorder::Write(const std::filesystem::path& file, bool overwrite) {
    return DataFileWriter::WriteAsset(*this, file, overwrite);
}

} // namespace powder
