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
    /// For a release too long after its press to be a click, with the step's world point: a view shows that the
    /// press did nothing.
    Event<Vector3> LateReleaseOnPosition;

    Ref<Camera> mainCamera;
    /// Height of the plane on which pointer positions are taken.
    float targetY = 0.5f;
    /// Longest time in seconds from press to release for a click.
    float clickDelta = 0.2f;
    bool useFixedUpdate = false;
    Ref<InputRecorder> recorderData;
    RecordMode recorderMode = RecordMode::Nothing;

    /// Game time of the last press (or of the attempt's start, before any); -1 after a click. Kept in the
    /// engine's double precision, so that a release exactly `clickDelta` after its press is a click at any time.
    double timeToDown = 0;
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

    /// Prepares a new level attempt: recording or replay start again from their first step, and the click window
    /// opens at the attempt's start as it does at the game's.
    void InitNewStage();

    void Update() override;
    void FixedUpdate() override;
    /// When the last press was (whether a release now would still be a click), whether the pointer was held at
    /// the last step, and the step a recording is at. The pointer's edges waiting for the next step are input,
    /// not state: a replay reads them ahead from its recording.
    void VisitState(StateVisitor& state) const override;

private:
    void UpdateLogic();
    void InputLogic(bool down, bool held, bool up);
    /// The pointer went down at game time `at`.
    void Press(double at);
    /// The pointer went up at game time `at`: a click when soon enough after the last press.
    void Release(double at);
    void RecordFrame();

    /// Lengths of the frames of this attempt run before its first input step, in `Write` mode: the recording
    /// takes them when it starts, so an attempt without any step leaves the previous recording whole.
    std::vector<float> framesBeforeRecord;
    /// Game time of the end of the frame that last saw the pointer go down, and of the start of the one that
    /// last saw it go up.
    double downSeenAt = 0;
    double upSeenAt = 0;
    /// Whether the pointer was held at the last input step of this attempt: which edge came first when a step
    /// sees both.
    bool heldAtLastStep = false;
    mutable bool cameraMissingLogged = false;
};

} // namespace powder
