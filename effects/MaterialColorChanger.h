#pragma once

#include "engine/math/Gradient.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// Sweeps the "_Color" of its mesh renderer's own material along a gradient, from its start to its end in
/// 1 / `colorChangeSpeed` seconds of game time; it shows the end for one frame, then starts over. Every
/// enabling starts the sweep from the start.
class MaterialColorChanger final : public Behaviour {
public:
    Gradient colorGradient;
    /// Gradient positions per second.
    float colorChangeSpeed = 0;
    Ref<MeshRenderer> meshRenderer;

    /// The property identifier of "_Color", taken once.
    static int color();

    void Fields(FieldVisitor& v) override {
        v("colorGradient", colorGradient);
        v("colorChangeSpeed", colorChangeSpeed);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Step();

    float t = 0;
};

} // namespace powder
