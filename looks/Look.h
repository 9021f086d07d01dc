#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/ProblemSink.h"

#include <string>

namespace powder {

/// The look of a plain level object of a named kind, sized by its object as a built-in mesh of the same shape
/// would be (its transform's scale). A level file names the kind; what the kind looks like is the program's:
///
/// - "wall": a stone wall block (a unit cube's place); "gate": a stone gate with an iron top, that moves;
/// - "door": a violet door leaf with a yellow arrow the way it slides open, away from its door's middle (a
///   cube's place, on each leaf);
/// - "deck": a plank deck (a cube's place); "roof": a pitched tile roof over its footprint (a cube's place), a
///   shelter that hides what lies under it;
/// - "water": a blue surface whose ripples flow (a cube's place);
/// - "conveyor": a dark belt whose yellow chevrons run along its X, between two rollers (a cube's place);
/// - "beam": a striped arm (a cube's place); "hub": a bolted hub (a cylinder's place);
/// - "post": a wooden stick with an iron cap standing on the ground, where ropes are tied (a cylinder's place);
/// - "buoy": an orange float, where ropes meet (a cylinder's place);
/// - "turret": a turret's steel base (a cylinder's place); "barrel": its gun barrel (a cube's place);
/// - "pad": a rocket jumper's launch pad, steel ringed with hazard stripes; "fuse": the orange ring where fire
///   sets a jumper off; "target": the red ring a jumper lands in; "reach": a faint gold ring, how near fire must
///   come to a key (each a flat cylinder's or cube's place, sized by its footprint);
/// - "store": sacking under a powder store's heap, as wide as the store's range (on the store).
class Look : public Behaviour {
public:
    std::string kind;

    void Fields(FieldVisitor& v) override { v("kind", kind); }
    void Awake() override;
    /// An unknown kind.
    void CheckData(ProblemSink& problems) override;

    /// Whether `kind` names one of the kinds above.
    static bool Known(const std::string& kind);
};

} // namespace powder
