#include "game/PlayerController.h"

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/StateVisitor.h"

#include <cmath>

namespace powder {

void PlayerController::Fields(FieldVisitor& v) {
    v("mainCamera", mainCamera);
    v("targetY", targetY);
    v("clickDelta", clickDelta);
    v("useFixedUpdate", useFixedUpdate);
    v("recorderData", recorderData);
    v("recorderMode", recorderMode);
}

Vector3 PlayerController::CurrentMousePosition() const {
    const Camera* camera = mainCamera.Get();
    if (camera == nullptr) {
        if (!cameraMissingLogged) {
            cameraMissingLogged = true;
            Log::Error("PlayerController on \"" + GetSceneObject().Name() +
                       "\": mainCamera is not set; pointer positions read (0, targetY, 0).");
        }
        return {0.0f, targetY, 0.0f};
    }
    const Ray ray = camera->ScreenPointToRay(Engine::Of(*this).Input().MousePosition());
    const Vector3 o = ray.origin;
    const Vector3 d = ray.direction;
    const Vector3 crossing = o + d * ((targetY - o.y) / d.y);
    if (!std::isfinite(crossing.x) || !std::isfinite(crossing.z)) {
        // Parallel to the plane (or so nearly that the crossing overflows): no point on it is under the pointer.
        return {o.x, targetY, o.z};
    }
    // Exactly on the plane, whatever rounding the crossing had.
    return {crossing.x, targetY, crossing.z};
}

void PlayerController::InitNewStage() {
    // Every attempt starts as the first one does: its click window opens at its start, and no press is held over
    // from before it.
    const Engine& engine = Engine::Of(*this);
    timeToDown = engine.InFixedStep() ? engine.fixedTime : engine.time;
    heldAtLastStep = false;
    if (!recorderData) {
        recorderMode = RecordMode::Nothing;
        return;
    }
    if (recorderMode != RecordMode::Nothing) {
        useFixedUpdate = true;
        fixedUpdateCount = 0;
        framesBeforeRecord.clear();
        if (recorderMode == RecordMode::Read) {
            // The attempt's first step may come before the next frame samples; it must see entry 0 as the
            // recorded step saw the pointer, not what was sampled before the attempt began.
            UpdateLogic();
        }
    }
}

void PlayerController::Update() {
    UpdateLogic();
    if (!useFixedUpdate) {
        InputLogic(mouseButtonDown, mouseButton, mouseButtonUp);
    }
    RecordFrame();
}

void PlayerController::FixedUpdate() {
    if (useFixedUpdate) {
        InputLogic(mouseButtonDown, mouseButton, mouseButtonUp);
    }
}

void PlayerController::UpdateLogic() {
    if (recorderMode == RecordMode::Read) {
        const InputRecorder* recorder = recorderData.Get();
        const int i = fixedUpdateCount;
        // Without a recording, a replay reads as past its end: no action at (0, 0, 0).
        mousePosition = recorder != nullptr ? recorder->Position(i) : Vector3::zero();
        mouseButtonDown = recorder != nullptr && recorder->MouseDown(i);
        mouseButton = recorder != nullptr && recorder->MouseHold(i);
        mouseButtonUp = recorder != nullptr && recorder->MouseUp(i);
        return;
    }
    const Engine& engine = Engine::Of(*this);
    const PointerInput& input = engine.Input();
    mousePosition = CurrentMousePosition();
    // Went-down and went-up wait for the input step that consumes them: at 60 frames a second one frame in six
    // runs no fixed step, and overwriting them there would lose about one tap in three.
    // The pointer is read once a frame, so an edge happened somewhere within the frame that saw it: a press is
    // taken at the frame's end and a release at its start, the shortest hold the frames allow. At a low frame
    // rate a tap then measures what it lasted, not a whole number of long frames.
    if (input.GetMouseButtonDown()) {
        mouseButtonDown = true;
        downSeenAt = engine.time;
    }
    mouseButton = input.GetMouseButton();
    if (input.GetMouseButtonUp()) {
        mouseButtonUp = true;
        upSeenAt = engine.time - engine.deltaTime;
    }
}

void PlayerController::InputLogic(bool down, bool held, bool up) {
    InputRecorder* recorder = recorderData.Get();
    const Engine& engine = Engine::Of(*this);
    const double now = engine.InFixedStep() ? engine.fixedTime : engine.time;
    // When this step's edges happened, before the step.
    InputRecorder::Edge edge;
    if (recorderMode == RecordMode::Read) {
        edge = recorder != nullptr ? recorder->EdgeAt(fixedUpdateCount) : InputRecorder::Edge{};
    } else {
        edge.downBefore = down ? static_cast<float>(now - downSeenAt) : 0.0f;
        edge.upBefore = up ? static_cast<float>(now - upSeenAt) : 0.0f;
    }
    switch (recorderMode) {
    case RecordMode::Read:
        mousePosition = recorder != nullptr ? recorder->Position(fixedUpdateCount) : Vector3::zero();
        ++fixedUpdateCount;
        break;
    case RecordMode::Write: {
        const Vector3 p = CurrentMousePosition();
        mousePosition = p;
        if (recorder != nullptr) {
            if (fixedUpdateCount == 0) {
                recorder->StartRecord();
                for (float length : framesBeforeRecord) {
                    recorder->AddFrame(length);
                }
                framesBeforeRecord.clear();
            }
            recorder->AddLine({p, InputRecorder::ActionOf(down, held, up)});
            recorder->AddEdge(edge.downBefore, edge.upBefore);
            ++fixedUpdateCount;
        }
        break;
    }
    case RecordMode::Nothing:
        mousePosition = CurrentMousePosition();
        break;
    }
    // Live play and its replay take the edges' times from the same numbers.
    const double downAt = now - static_cast<double>(edge.downBefore);
    const double upAt = now - static_cast<double>(edge.upBefore);
    if (down && up) {
        // The pointer went both ways since the last step. Its edges alternate: from a release when it was held
        // at the last step, from a press otherwise; it is held now when a press came last.
        if (heldAtLastStep) {
            Release(upAt);
        }
        Press(downAt);
        if (!heldAtLastStep || !held) {
            Release(upAt);
        }
        if (!heldAtLastStep && held) {
            Press(downAt);
        }
    } else if (down) {
        Press(downAt);
    }
    if (held) {
        PressedOnPosition.Raise(mousePosition);
    }
    if (up && !down) {
        Release(upAt);
    }
    heldAtLastStep = held;
}

void PlayerController::Press(double at) {
    timeToDown = at;
    mouseButtonDown = false;
}

void PlayerController::Release(double at) {
    mouseButtonUp = false;
    if (at - timeToDown <= clickDelta) {
        ClickOnPosition.Raise(mousePosition);
        timeToDown = -1;
    } else if (timeToDown >= 0) {
        LateReleaseOnPosition.Raise(mousePosition);
    }
}

void PlayerController::VisitState(StateVisitor& state) const {
    state.Flag(timeToDown >= 0);
    if (timeToDown >= 0) {
        state.Moment(timeToDown);
    }
    state.Flag(heldAtLastStep);
    state.Count(static_cast<std::uint64_t>(fixedUpdateCount));
}

void PlayerController::RecordFrame() {
    InputRecorder* recorder = recorderData.Get();
    if (recorderMode != RecordMode::Write || recorder == nullptr) {
        return;
    }
    const float length = Time::UnscaledDeltaTime();
    if (fixedUpdateCount > 0) {
        recorder->AddFrame(length);
    } else {
        framesBeforeRecord.push_back(length);
    }
}

} // namespace powder
