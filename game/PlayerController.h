#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "game/InputRecorder.h"

#include <vector>

namespace powder {

/// Turns the primary pointer into world points on the horizontal plane Y = `targetY` and into two events: a
/// press at every input step while the pointer is held, and a click when it is released within `clickDelta`
/// seconds of going down. Can record the pointer step by step into an `InputRecorder`, or replay one instead
/// of the live pointer. An input step is one frame, or one fixed step when `useFixedUpdate` is set; recording
/// and replay always use fixed steps.
class PlayerController : public Behaviour {
public:
    enum class RecordMode { Nothing = 0, Write = 1, Read = 2 };
    friend constexpr EnumValues ValuesOf(RecordMode) { return {0, 2}; }

    /// At every input step while the pointer is held, with the step's world point.
    Event<Vector3> PressedOnPosition;
    /// For a release within `clickDelta` of the last press, with the step's world point.
    Event<Vector3> ClickOnPosition;

    Ref<Camera> mainCamera;
    /// Height of the plane on which pointer positions are taken.
    float targetY = 0.5f;
    /// Longest time in seconds from press to release for a click.
    float clickDelta = 0.2f;
    bool useFixedUpdate = false;
    Ref<InputRecorder> recorderData;
    RecordMode recorderMode = RecordMode::Nothing;

    /// Game time of the last press; -1 after a click.
    float timeToDown = 0;
    /// Index of the next step of the recording being written or read.
    int fixedUpdateCount = 0;
    Vector3 mousePosition;
    bool mouseButtonDown = false;
    bool mouseButton = false;
    bool mouseButtonUp = false;

    void Fields(FieldVisitor& v) override;

    /// The world point under the pointer now: where the camera's ray through it crosses Y = `targetY`. A ray
    /// that does not cross the plane at a finite point (one parallel to it) gives the point of the plane under
    /// the ray's origin; without a camera, (0, `targetY`, 0).
    Vector3 CurrentMousePosition() const;

    /// Prepares a new level attempt: recording or replay start again from their first step.
    void InitNewStage();

    void Update() override;
    void FixedUpdate() override;

private:
    void UpdateLogic();
    void InputLogic(bool down, bool held, bool up);
    void RecordFrame();

    /// Lengths of the frames of this attempt run before its first input step, in `Write` mode: the recording
    /// takes them when it starts, so an attempt without any step leaves the previous recording whole.
    std::vector<float> framesBeforeRecord;
    mutable bool cameraMissingLogged = false;
};

} // namespace powder
