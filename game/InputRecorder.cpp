#include "game/InputRecorder.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/DataFileWriter.h"
#include "engine/runtime/Engine.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace powder {

void InputRecorder::Fields(FieldVisitor& v) {
    v("recordedQueue", recordedQueue);
    v("frameLengths", frameLengths);
    v("edges", edges);
    v("level", level);
}

std::optional<FieldProblem> InputRecorder::CheckFields() const {
    for (std::size_t i = 0; i < recordedQueue.size(); ++i) {
        const int action = static_cast<int>(recordedQueue[i].action);
        if (action < 0 || action >= actionCount) {
            return FieldProblem{"/recordedQueue/" + std::to_string(i) + "/action",
                                "expected an action from 0 to 5 (Nothing, MouseDown, MouseHold, MouseUp, MouseDownUp, "
                                "MouseUpDown), found " +
                                    std::to_string(action)};
        }
    }
    for (std::size_t i = 0; i < frameLengths.size(); ++i) {
        if (!(frameLengths[i] >= 0.0f) || !std::isfinite(frameLengths[i])) {
            return FieldProblem{"/frameLengths/" + std::to_string(i),
                                "expected a frame length in seconds, 0 or more and within float range"};
        }
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        const std::string place = "/edges/" + std::to_string(i);
        if (e.step < 0 || e.step >= LinesRecorded() || (i > 0 && e.step <= edges[i - 1].step)) {
            return FieldProblem{place + "/step",
                                "expected a step of the recording, after the step of the edge before it"};
        }
        for (const auto& [name, value] : {std::pair{"/downBefore", e.downBefore}, std::pair{"/upBefore", e.upBefore}}) {
            if (!(std::abs(value) <= maxEdgeBefore)) {
                return FieldProblem{place + name, "expected seconds from -60 to 60"};
            }
        }
    }
    return std::nullopt;
}

InputRecorder::ActionType InputRecorder::ActionOf(bool down, bool held, bool up) {
    if (down && up) {
        // Held at the step only when the press came last.
        return held ? ActionType::MouseUpDown : ActionType::MouseDownUp;
    }
    if (down) {
        return ActionType::MouseDown;
    }
    if (up) {
        return ActionType::MouseUp;
    }
    return held ? ActionType::MouseHold : ActionType::Nothing;
}

void InputRecorder::StartRecord() {
    recordedQueue.clear();
    frameLengths.clear();
    edges.clear();
}

void InputRecorder::AddEdge(float downBefore, float upBefore) {
    if (downBefore != 0 || upBefore != 0) {
        edges.push_back({LinesRecorded() - 1, downBefore, upBefore});
    }
}

InputRecorder::Edge InputRecorder::EdgeAt(int fixedUpdateIndex) const {
    const auto found = std::lower_bound(edges.begin(), edges.end(), fixedUpdateIndex,
                                        [](const Edge& e, int step) { return e.step < step; });
    if (found == edges.end() || found->step != fixedUpdateIndex) {
        return Edge{fixedUpdateIndex, 0, 0};
    }
    return *found;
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
    // With two recorded frames, indexes 0 and 1 give their own lengths and index 2 gives the
    // default.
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
