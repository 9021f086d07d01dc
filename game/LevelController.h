#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ProblemSink.h"
#include "mechanisms/Detonator.h"
#include "mechanisms/DetonatorArea.h"
#include "mechanisms/DitonateTrigger.h"
#include "mechanisms/IProgressTracker.h"
#include "mechanisms/Trigger.h"
#include "powder/PowderAdditionalSpace.h"
#include "powder/PowderController.h"
#include "powder/PowderSpawner.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace powder {

/// The root of a level: a template whose live copy the game makes for every attempt. `Init` wires the copy's
/// objects to the game's powder field (triggers armed, preset powder laid, detonation points routed to the
/// field, carried-powder spaces handed over) and watches the main triggers, the triggers on the level's
/// rockets, whose firing wins the level.
class LevelController : public Behaviour {
public:
    enum class MainTriggerType { One = 0, All = 1 };
    friend constexpr EnumValues ValuesOf(MainTriggerType) { return {0, 1}; }
    using PowderSpaces = std::vector<std::shared_ptr<PowderAdditionalSpace>>;

    /// Raised on every main-trigger report that leaves the condition of `triggerType` holding.
    Event<> MainTriggerTriggered;
    /// Raised once by `Init` with the carried-powder spaces of the scene's active movers.
    Event<const PowderSpaces&> CreatedPowderSpaces;
    /// Rebuilt from the rockets by every `Init`: empty until then.
    std::optional<std::vector<Ref<Trigger>>> mainTriggers;
    MainTriggerType triggerType = MainTriggerType::All;
    Ref<Detonator> detonator;
    std::vector<Ref<DitonateTrigger>> triggers;
    std::vector<Ref<PowderSpawner>> powderSpawners;
    std::vector<Ref<DetonatorArea>> detonatorsPoints;
    /// The trackers' behaviours (each implements `IProgressTracker`); found on first use.
    std::optional<std::vector<Ref<Behaviour>>> progressTrackers;
    /// One line for the player, shown by the front ends when the level begins; the game never reads it.
    std::string hint;

    void Fields(FieldVisitor& v) override {
        v("triggerType", triggerType);
        v("detonator", detonator);
        v("triggers", triggers);
        v("powderSpawners", powderSpawners);
        v("detonatorsPoints", detonatorsPoints);
        v("hint", hint);
    }

    /// Copies this template under `parent` at world `position` and returns the copy's controller.
    LevelController& Duplicate(Transform* parent, const Vector3& position) const;
    /// Wires the instance to the field; once per instance, after the caller has subscribed to the events.
    void Init(PowderController* powderController);

    /// The preset list when it holds any entry, else the level's active descendants in hierarchy order.
    const std::vector<Ref<DitonateTrigger>>& Triggers();
    const std::vector<Ref<PowderSpawner>>& PowderSpawners();
    const std::vector<Ref<DetonatorArea>>& DetonatorsPoints();
    /// The preset detonator, else the first among the level's active descendants; may be null.
    Detonator* GetDetonator();
    /// The triggers on the rockets' own objects, found when the list is null.
    const std::vector<Ref<Trigger>>& MainTriggers();
    /// The level's active descendants that implement `IProgressTracker`.
    std::vector<IProgressTracker*> ProgressTrackers();

    void OnDestroy() override;

    /// The ground of the field `Init` wired the level to, for checks that everything lies on it; none before.
    std::optional<ProblemSink::Area> FieldArea() const;
    /// The rules of a whole level: exactly one `Detonator`, and it active; at least one `Rocket`; every object
    /// inside the checked area.
    void CheckData(ProblemSink& problems) override;
    /// Its rule for a win, and whether it is wired to its main triggers.
    void VisitState(StateVisitor& state) const override;

private:
    void MainTriggerAction(bool triggered);
    void ForwardDetonation(Vector3 position, float range);

    Ref<PowderController> field;
    /// Keep the level on its main triggers and detonation areas; they go with the level.
    std::vector<Connection> subscriptions;
};

} // namespace powder
