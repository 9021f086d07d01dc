#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "powder/Powder.h"
#include "powder/PowderSpaceSettings.h"

#include <vector>

namespace powder {

/// The grains a moving object carries: kept apart from the field's chunks, searched linearly, burning with
/// their own spread and reporting through their own event.
class PowderAdditionalSpace {
public:
    /// A carried grain's burn: its world position and the burn reach.
    Event<Vector3, float> BlowupedInPosition;
    /// Raised with each grain the space adopts.
    Event<Powder*> PowderAdded;
    /// Set by the field that registers the space; required before the first grain arrives.
    Ref<PowderSpaceSettings> spaceSettings;

    PowderAdditionalSpace() = default;
    /// Takes its handler off the grains it still lists, which may outlive it.
    ~PowderAdditionalSpace();
    PowderAdditionalSpace(const PowderAdditionalSpace&) = delete;
    PowderAdditionalSpace& operator=(const PowderAdditionalSpace&) = delete;

    void InitSpaceSettings(PowderSpaceSettings* settings) { spaceSettings = settings; }
    /// Adopts the grain, or destroys it when it would crowd a grain already carried.
    void AddPowder(Powder& powder);
    /// Drops the destroyed grains, then returns the rest in adoption order.
    std::vector<Powder*> Powders();
    /// Appends the live carried grains to `out` (the same purge, without a copy of its own).
    void AppendPowders(std::vector<Powder*>& out);
    /// How many live grains it carries.
    std::size_t Carried() const;
    void BurnNeighbors(Powder* powder);

private:
    bool CanPlace(const Powder& powder);
    /// The space settings, or null with an error in the log (once) when they are missing.
    const PowderSpaceSettings* Settings() const;

    std::vector<Ref<Powder>> powders;
    mutable bool missingReported = false;
};

} // namespace powder
