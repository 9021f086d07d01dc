/*
 * Enabling starts a looping routine that calls Step, and disabling stops it, so the gradient
 * position `t` moves only in between.
 */
#include "effects/MaterialColorChanger.h"

#include "engine/math/Mathf.h"
#include "engine/runtime/Engine.h"
#include "routines/CoroutineUtils.h"

namespace powder {

int MaterialColorChanger::color() {
    static const int id = Material::PropertyToID("_Color");
    return id;
}

void MaterialColorChanger::Awake() {
    meshRenderer = GetSceneObject().GetComponent<MeshRenderer>();
}

void MaterialColorChanger::OnEnable() {
    t = 0;
    StartCoroutine(CoroutineUtils::LoopExecute([this] { Step(); }, WaitInstruction()));
}

void MaterialColorChanger::OnDisable() {
    StopAllCoroutines();
}

void MaterialColorChanger::Step() {
    // The cap makes a step land exactly on 1, which the next step turns into 0. At speed 0.5, a
    // 0.1 s frame adds 0.05.
    t = t >= 1 ? 0 : Mathf::Min(t + Time::DeltaTime() * colorChangeSpeed, 1.0f);
    if (MeshRenderer* renderer = meshRenderer.Get()) {
        renderer->material().SetColor(color(), colorGradient.Evaluate(t));
    }
}

} // namespace powder
