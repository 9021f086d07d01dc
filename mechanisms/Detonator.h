#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "powder/PowderController.h"

#include <limits>
#include <utility>
#include <vector>

namespace powder {

/// The level's ignition point: lays a disc of starter powder around itself and, when detonated, blows up the
/// field around itself 0.3 seconds later.
class Detonator : public Behaviour {
public:
    /// The largest `powderRange` a data file may give.
    static constexpr float maxPowderRange = 10;
    /// Diameter of the starter disc and range of the ignition blow-up.
    float powderRange = 1;
    Ref<PowderController> powderController;
    Ref<Animator> animator;

    void Fields(FieldVisitor& v) override {
        // It sizes the sampling of the starter disc at every attempt: at most the width of the bundled field, the
        // widest disc that can lie on it.
        v("powderRange", powderRange, {0, maxPowderRange});
        v("animator", animator);
    }

    /// What the player's pointer does to it, for its look: nothing, a press held on it (seen, not yet a click),
    /// or a release on it that came too late to light it (shown for `refusedShowTime` seconds).
    enum class Touch { None, Pressed, Refused };
    static constexpr float refusedShowTime = 0.6f;

    /// Raised when a release on it came too late to light it.
    Event<> Refused;

    void Init(PowderController* controller);
    void ResetPowder();
    /// Each call schedules one more blow-up.
    void Detonate();

    /// Whether a press of the pointer is held on it now (the game tells it at every input step).
    void SetPressed(bool value) { pressed = value; }
    bool IsPressed() const { return pressed; }
    /// A release on it came too late to be a click: it lit nothing. Ends the press.
    void Refuse();
    /// Game time of the last refusal; -infinity when none.
    double RefusedAt() const { return refusedAt; }
    /// Its touch now: `Pressed` while a press is held on it, else `Refused` within `refusedShowTime` of a refusal.
    Touch TouchState() const;

    /// Shows its touch as a tint of its own renderers and theirs below it.
    void LateUpdate() override;
    void OnDestroy() override;

    /// Its animator set, and its starter disc on the field.
    void CheckData(ProblemSink& problems) override;
    /// Its blow-ups still to come, each by when it is due. Its touch is only shown, and leaves the game as it is.
    void VisitState(StateVisitor& state) const override;

    /// "detonated" once the player has lit it.
    std::string Status() const override { return detonated ? "detonated" : ""; }

    bool detonated = false;

private:
    /// The scheduled blow-ups and the game time each is due at.
    std::vector<std::pair<Routine, double>> pending;
    bool pressed = false;
    double refusedAt = -std::numeric_limits<double>::infinity();
    /// The tinted renderers and their colours before the tint (taken at the first tint), and the tint shown.
    std::vector<std::pair<Ref<MeshRenderer>, Color>> tinted;
    bool tintTaken = false;
    float shownTint = 0;
    Color shownTowards = Color::white();
};

} // namespace powder
