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
    /// What the pointer did at one input step. A step can see a press and a release together when the frames
    /// between two steps took both (a quick tap where a frame runs no step): the last two values keep them, in
    /// the order they came, which the pointer's hold at the step tells.
    enum class ActionType {
        Nothing = 0,
        MouseDown = 1,
        MouseHold = 2,
        MouseUp = 3,
        /// Went down, then up again: not held at the step.
        MouseDownUp = 4,
        /// Went up, then down again: held at the step.
        MouseUpDown = 5,
    };
    static constexpr int actionCount = 6;
    /// Largest edge time a file may hold, either way: the frames see an edge within a frame or two of its step.
    static constexpr float maxEdgeBefore = 60;
    friend constexpr EnumValues ValuesOf(ActionType) { return {0, actionCount - 1}; }

    struct Line {
        Vector3 position;
        ActionType action = ActionType::Nothing;

        void Fields(FieldVisitor& v) {
            v("position", position);
            v("action", action);
        }
        bool operator==(const Line&) const = default;
    };

    /// When the frames saw the pointer go down or up, for a step that took such an edge: seconds of game time
    /// before the step (0 at the step itself; below 0 after it, since fixed time may lag the frame's by up to a
    /// step). A click is judged on these times, so that a low frame rate does not lengthen a tap.
    struct Edge {
        int step = 0;
        float downBefore = 0;
        float upBefore = 0;

        void Fields(FieldVisitor& v) {
            v("step", step);
            v("downBefore", downBefore);
            v("upBefore", upBefore);
        }
        bool operator==(const Edge&) const = default;
    };

    /// Frames run by a replay past the recorded ones, or by one without frame lengths: 1/60 s.
    static constexpr float defaultFrameLength = 1.0f / 60.0f;

    std::vector<Line> recordedQueue;
    /// Real (unscaled) length in seconds of each frame of the recorded attempt, from its first.
    std::vector<float> frameLengths;
    /// The edges of the steps whose press or release the frames saw before (or after) the step, in step order;
    /// a step not listed took its edges at its own time, as every step of a recording without this list did.
    std::vector<Edge> edges;
    /// The level the recording was made for, as `AssetDatabase::NameOf` names it; empty when not known (older
    /// recordings), so that a replay can say when it plays another.
    std::string level;

    void Fields(FieldVisitor& v) override;
    /// Actions outside the enumeration, frame lengths that are negative or not finite, and edges out of step
    /// order, outside the recording or of times beyond a minute refuse the file.
    std::optional<FieldProblem> CheckFields() const override;

    int LinesRecorded() const { return static_cast<int>(recordedQueue.size()); }
    /// Starts an empty recording: no entries, no frames, no edges.
    void StartRecord();
    void AddLine(Line line) { recordedQueue.push_back(line); }
    /// Adds the edge times of the latest step; an edge at the step's own time needs none.
    void AddEdge(float downBefore, float upBefore);
    /// The step's edge times (0 for a step not listed).
    Edge EdgeAt(int fixedUpdateIndex) const;

    /// The action a step with these flags records: the pointer went down, is held, went up since the last step.
    static ActionType ActionOf(bool down, bool held, bool up);
    /// Went down at that step (alone, or with a release).
    bool MouseDown(int fixedUpdateIndex) const { return WentDown(Action(fixedUpdateIndex)); }
    /// Went up at that step (alone, or with a press).
    bool MouseUp(int fixedUpdateIndex) const { return WentUp(Action(fixedUpdateIndex)); }
    /// Held at that step: it went down or stayed down, or came down again after a release.
    bool MouseHold(int fixedUpdateIndex) const { return Held(Action(fixedUpdateIndex)); }
    static bool WentDown(ActionType action) {
        return action == ActionType::MouseDown || action == ActionType::MouseDownUp ||
               action == ActionType::MouseUpDown;
    }
    static bool WentUp(ActionType action) {
        return action == ActionType::MouseUp || action == ActionType::MouseDownUp || action == ActionType::MouseUpDown;
    }
    static bool Held(ActionType action) {
        return action == ActionType::MouseDown || action == ActionType::MouseHold || action == ActionType::MouseUpDown;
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
