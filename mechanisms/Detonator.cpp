#include "mechanisms/Detonator.h"

#include "engine/scene/ProblemSink.h"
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
    for (const Vector2& p : PoissonDiscSampling::GeneratePointsCircle(0.01f, powderRange, 30)) {
        field->SpawnPowderInPoint(origin + Vector3(p.x - powderRange * 0.5f, 0, p.y - powderRange * 0.5f), origin.y);
    }
}

void Detonator::Detonate() {
    if (Animator* a = animator.Get()) {
        a->SetBool("Activated", true);
    }
    std::erase_if(pending, [](const Routine& r) { return !r.IsRunning(); });
    pending.push_back(CoroutineUtils::Start(CoroutineUtils::Delay(0.3f, [this] {
        if (PowderController* field = powderController.Get()) {
            field->BlowUpRange(GetTransform().Position(), powderRange);
        }
    })));
}

void Detonator::OnDestroy() {
    // The delay runs on the shared host; a detonator that is gone blows nothing up.
    for (const Routine& r : pending) {
        CoroutineUtils::Stop(r);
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
