#include "game/PlayerController.h"

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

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
    const PointerInput& input = Engine::Of(*this).Input();
    mousePosition = CurrentMousePosition();
    // Went-down and went-up wait for the input step that consumes them: at 60 frames a second one frame in six
    // runs no fixed step, and overwriting them there would lose about one tap in three.
    mouseButtonDown = mouseButtonDown || input.GetMouseButtonDown();
    mouseButton = input.GetMouseButton();
    mouseButtonUp = mouseButtonUp || input.GetMouseButtonUp();
}

void PlayerController::InputLogic(bool down, bool held, bool up) {
    InputRecorder* recorder = recorderData.Get();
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
            using Action = InputRecorder::ActionType;
            const Action action = down || up ? (down ? Action::MouseDown : Action::MouseUp)
                                             : (held ? Action::MouseHold : Action::Nothing);
            recorder->AddLine({p, action});
            ++fixedUpdateCount;
        }
        break;
    }
    case RecordMode::Nothing:
        mousePosition = CurrentMousePosition();
        break;
    }
    const float now = Time::Now();
    if (down) {
        timeToDown = now;
        mouseButtonDown = false;
    }
    if (held) {
        PressedOnPosition.Raise(mousePosition);
    }
    if (up) {
        mouseButtonUp = false;
        if (now - timeToDown <= clickDelta) {
            ClickOnPosition.Raise(mousePosition);
            timeToDown = -1;
        }
    }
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
