#pragma once

#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// Flashes the background: blends the background colour of a camera (or, without one, the colour of a sprite)
/// quickly to the flash colour and back. A new flash cuts a running one short and starts again from the colour
/// captured on creation.
class BgFlashMaker : public Behaviour {
public:
    Color flashColor = Color::white();
    float flashAppearTime = 0.05f;
    float flashDisappearTime = 0.5f;
    /// The background colour captured on creation.
    Color defaultColor;
    Routine flashingCoroutine;
    Ref<Camera> cameraComponent;
    Ref<SpriteRenderer> spriteRenderer;

    void Fields(FieldVisitor& v) override {
        v("flashColor", flashColor);
        v("flashAppearTime", flashAppearTime);
        v("flashDisappearTime", flashDisappearTime);
        v("cameraComponent", cameraComponent);
        v("spriteRenderer", spriteRenderer);
    }

    /// The camera's background colour when the camera is set and alive, else the sprite's colour; with neither,
    /// reads clear and writes nothing.
    Color BgColor() const;
    void SetBgColor(Color color);

    void Awake() override;

    void MakeFlash() { MakeFlash(1.0f); }
    /// Flashes to flashColor × colorMultiplier (alpha too) and back, on a routine of this behaviour.
    void MakeFlash(float colorMultiplier);

private:
    RoutineBody Flash(float colorMultiplier);
};

} // namespace powder
