#pragma once

#include "engine/core/DataError.h"
#include "engine/math/Vector3.h"
#include "engine/scene/SettingsAsset.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace powder {

/// A recording of the pointer: one entry per input step (the world point and what the pointer did), and the
/// length of every frame it was recorded with, so that a replay runs the same frames and sees the same steps.
class InputRecorder : public SettingsAsset {
public:
    enum class ActionType { Nothing = 0, MouseDown = 1, MouseHold = 2, MouseUp = 3 };
    friend constexpr EnumValues ValuesOf(ActionType) { return {0, 3}; }

    struct Line {
        Vector3 position;
        ActionType action = ActionType::Nothing;

        void Fields(FieldVisitor& v) {
            v("position", position);
            v("action", action);
        }
        bool operator==(const Line&) const = default;
    };

    /// Frames run by a replay past the recorded ones, or by one without frame lengths: 1/60 s.
    static constexpr float defaultFrameLength = 1.0f / 60.0f;

    std::vector<Line> recordedQueue;
    /// Real (unscaled) length in seconds of each frame of the recorded attempt, from its first.
    std::vector<float> frameLengths;
    /// The level the recording was made for, as `AssetDatabase::NameOf` names it; empty when not known (older
    /// recordings), so that a replay can say when it plays another.
    std::string level;

    void Fields(FieldVisitor& v) override;
    /// Actions outside the enumeration and frame lengths that are negative or not finite refuse the file.
    std::optional<FieldProblem> CheckFields() const override;

    int LinesRecorded() const { return static_cast<int>(recordedQueue.size()); }
    /// Starts an empty recording: no entries, no frames.
    void StartRecord();
    void AddLine(Line line) { recordedQueue.push_back(line); }

    bool MouseDown(int fixedUpdateIndex) const { return Action(fixedUpdateIndex) == ActionType::MouseDown; }
    bool MouseUp(int fixedUpdateIndex) const { return Action(fixedUpdateIndex) == ActionType::MouseUp; }
    /// Held at that step: it went down or stayed down.
    bool MouseHold(int fixedUpdateIndex) const {
        const ActionType action = Action(fixedUpdateIndex);
        return action == ActionType::MouseDown || action == ActionType::MouseHold;
    }
    /// The step's world point; (0, 0, 0) outside the recording.
    Vector3 Position(int fixedUpdateIndex) const;
    /// The step's action; `Nothing` outside the recording.
    ActionType Action(int fixedUpdateIndex) const;

    void AddFrame(float length) { frameLengths.push_back(length); }
    int FramesRecorded() const { return static_cast<int>(frameLengths.size()); }
    /// The length of frame `frameIndex` of a replay: the recorded one, or `defaultFrameLength` past them.
    float FrameLength(int frameIndex) const;

    /// Reads a recording file (docs/data-files.md); an error names the file, the place and what was expected.
    static Result<std::unique_ptr<InputRecorder>> Read(const std::filesystem::path& file);
    /// Writes this recording to `file`; an existing file is replaced only when `overwrite` is true.
    std::optional<DataError> Write(const std::filesystem::path& file, bool overwrite = false);
};

} // namespace powder
