#include "powder/PowderAdditionalSpace.h"

#include "engine/core/Log.h"
#include "utilities/ObjectExtention.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace powder {

namespace {

float PlanarDistanceSquared(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

using BurnHandler = Delegate<void(Powder*)>;

} // namespace

PowderAdditionalSpace::~PowderAdditionalSpace() {
    for (const Ref<Powder>& p : powders) {
        if (Powder* grain = p.Get()) {
            grain->BurnedNeighbors.Remove(BurnHandler::Bind<&PowderAdditionalSpace::BurnNeighbors>(this));
        }
    }
}

void PowderAdditionalSpace::AppendPowders(std::vector<Powder*>& out) {
    // Purging first means every remaining reference resolves, so callers can use the pointers
    // without a null check.
    std::erase_if(powders, [](const Ref<Powder>& p) { return !p; });
    for (const Ref<Powder>& p : powders) {
        out.push_back(p.Get());
    }
}

std::size_t PowderAdditionalSpace::Carried() const {
    return static_cast<std::size_t>(
        std::count_if(powders.begin(), powders.end(), [](const Ref<Powder>& grain) { return bool(grain); }));
}

std::vector<Powder*> PowderAdditionalSpace::Powders() {
    std::vector<Powder*> out;
    AppendPowders(out);
    return out;
}

const PowderSpaceSettings* PowderAdditionalSpace::Settings() const {
    if (const PowderSpaceSettings* settings = spaceSettings.Get()) {
        return settings;
    }
    if (!missingReported) {
        missingReported = true;
        Log::Error(std::string("PowderAdditionalSpace: required reference 'spaceSettings' ") +
                   (spaceSettings.IsSet() ? "names an object that no longer exists" : "is not set"));
    }
    return nullptr;
}

bool PowderAdditionalSpace::CanPlace(const Powder& powder) {
    const PowderSpaceSettings* settings = Settings();
    if (settings == nullptr) {
        // Without the spacing rule the grain is kept rather than lost.
        return true;
    }
    const float reach = settings->minPowderSpawnDistance;
    const Vector3 at = powder.GetTransform().Position();
    for (Powder* carried : Powders()) {
        // Height is ignored, and a distance equal to the minimum counts as crowding.
        if (PlanarDistanceSquared(carried->GetTransform().Position(), at) <= reach * reach) {
            return false;
        }
    }
    return true;
}

void PowderAdditionalSpace::AddPowder(Powder& powder) {
    if (!CanPlace(powder)) {
        ObjectExtention::SafeDestroy(&powder.GetSceneObject());
        return;
    }
    powders.emplace_back(&powder);
    powder.BurnedNeighbors.AddForever(BurnHandler::Bind<&PowderAdditionalSpace::BurnNeighbors>(this));
    PowderAdded.Raise(&powder);
}

void PowderAdditionalSpace::BurnNeighbors(Powder* powder) {
    const PowderSpaceSettings* found = Settings();
    if (found == nullptr) {
        return;
    }
    const PowderSpaceSettings& settings = *found;
    const Vector3 at = powder->GetTransform().Position();
    const float reach = settings.burnUpDistance;
    // Neighbours are gathered before any is lit, so what a burn sets off cannot disturb the
    // search. With burnUpDistance 2, a planar offset of (1, 1) gives 2 <= 4 and is in reach.
    std::vector<Powder*> lit;
    for (Powder* carried : Powders()) {
        const Vector3 p = carried->GetTransform().Position();
        if (PlanarDistanceSquared(p, at) <= reach * reach && carried != powder &&
            std::abs(p.y - at.y) <= settings.burnUpMaxHeight) {
            lit.push_back(carried);
        }
    }
    for (Powder* p : lit) {
        p->BlowUp();
    }
    BlowupedInPosition.Raise(at, reach);
}

} // namespace powder
