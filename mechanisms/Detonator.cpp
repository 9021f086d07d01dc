#include "mechanisms/Detonator.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/ProblemSink.h"
#include "engine/scene/StateVisitor.h"
#include "powder/PoissonDiscSampling.h"
#include "routines/CoroutineUtils.h"

namespace powder {

void Detonator::Init(PowderController* controller) {
    powderController = controller;
    ResetPowder();
}

void Detonator::ResetPowder() {
    PowderController* field = powderController.Get();
    if (field == nullptr) {
        return;
    }
    const Vector3 origin = GetTransform().Position();
    // At the spacing the field keeps, and only the part of the disc on the field: a finer disc would be thinned
    // to the same spacing, and points off the field dropped, at many times the cost.
    const float spacing = field->SamplingSpacing();
    const Rect ground = field->FieldRect();
    const Rect keep(ground.x - (origin.x - powderRange * 0.5f), ground.y - (origin.z - powderRange * 0.5f),
                    ground.width, ground.height);
    for (const Vector2& p : PoissonDiscSampling::GeneratePointsCircle(spacing, powderRange, 30, keep)) {
        field->SpawnPowderInPoint(origin + Vector3(p.x - powderRange * 0.5f, 0, p.y - powderRange * 0.5f), origin.y);
    }
}

void Detonator::Detonate() {
    detonated = true;
    if (Animator* a = animator.Get()) {
        a->SetBool("Activated", true);
    }
    std::erase_if(pending, [](const auto& p) { return !p.first.IsRunning(); });
    const Engine& engine = Engine::Of(*this);
    const double now = engine.InFixedStep() ? engine.fixedTime : engine.time;
    constexpr float delay = 0.3f;
    const Routine blowUp = CoroutineUtils::Start(CoroutineUtils::Delay(delay, [this] {
        if (PowderController* field = powderController.Get()) {
            field->BlowUpRange(GetTransform().Position(), powderRange);
        }
    }));
    pending.emplace_back(blowUp, now + delay);
}

void Detonator::Refuse() {
    pressed = false;
    const Engine& engine = Engine::Of(*this);
    refusedAt = engine.InFixedStep() ? engine.fixedTime : engine.time;
    Refused.Raise();
}

Detonator::Touch Detonator::TouchState() const {
    if (pressed) {
        return Touch::Pressed;
    }
    return Engine::Of(*this).time - refusedAt < refusedShowTime ? Touch::Refused : Touch::None;
}

void Detonator::LateUpdate() {
    // Lighter while pressed; a refusal dims it and fades back.
    float tint = 0;
    Color towards = Color::white();
    switch (TouchState()) {
    case Touch::Pressed:
        tint = 0.45f;
        break;
    case Touch::Refused:
        tint = 0.6f * (1.0f - static_cast<float>(Engine::Of(*this).time - refusedAt) / refusedShowTime);
        towards = Color(0.25f, 0.25f, 0.28f, 1);
        break;
    case Touch::None:
        break;
    }
    if (tint == shownTint && towards == shownTowards) {
        return;
    }
    if (!tintTaken) {
        tintTaken = true;
        for (MeshRenderer* r : GetSceneObject().GetComponentsInChildren<MeshRenderer>(true)) {
            tinted.emplace_back(r, r->material().color);
        }
    }
    shownTint = tint;
    shownTowards = towards;
    for (auto& [renderer, base] : tinted) {
        if (MeshRenderer* r = renderer.Get()) {
            const Color mixed = Color::Lerp(base, towards, tint);
            r->material().color = Color(mixed.r, mixed.g, mixed.b, base.a);
        }
    }
}

void Detonator::OnDestroy() {
    // The delay runs on the shared host; a detonator that is gone blows nothing up.
    for (const auto& [r, due] : pending) {
        CoroutineUtils::Stop(r);
    }
}

void Detonator::VisitState(StateVisitor& state) const {
    std::uint64_t waiting = 0;
    for (const auto& [r, due] : pending) {
        waiting += r.IsRunning() ? 1 : 0;
    }
    state.Count(waiting);
    for (const auto& [r, due] : pending) {
        if (r.IsRunning()) {
            state.Moment(due);
        }
    }
}

void Detonator::CheckData(ProblemSink& problems) {
    problems.Require(*this, "animator", animator);
    if (!(powderRange > 0)) {
        problems.Add(*this, "powderRange",
                     "powderRange is " + ProblemSink::Number(powderRange) +
                         ", expected more than 0: it is the reach of the ignition, which lights nothing at 0");
    }
    problems.RequireInside(*this, "powderRange", ProblemSink::DiscExtremes(GetTransform().Position(), powderRange / 2),
                           "its starter powder");
}

} // namespace powder
