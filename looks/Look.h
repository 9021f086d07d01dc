#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/ProblemSink.h"

#include <string>

namespace powder {

/// The look of a plain level object of a named kind, sized by its object as a built-in mesh of the same shape
/// would be (its transform's scale). A level file names the kind; what the kind looks like is the program's:
///
/// - "wall": a stone wall block (a unit cube's place); "gate": a stone gate with an iron top, that moves;
/// - "deck": a plank deck (a cube's place); "roof": a pitched tile roof over its footprint (a cube's place), a
///   shelter that hides what lies under it;
/// - "beam": a striped arm (a cube's place); "hub": a bolted hub (a cylinder's place);
/// - "buoy": an orange float, where ropes meet (a cylinder's place);
/// - "turret": a turret's steel base (a cylinder's place); "barrel": its gun barrel (a cube's place).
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
