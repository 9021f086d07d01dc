#pragma once

#include "engine/core/Object.h"
#include "engine/scene/FieldVisitor.h"

#include <optional>
#include <string>

namespace powder {

/// What is wrong with an asset's fields once read: where, as a JSON pointer below its "fields", and what was
/// expected there.
struct FieldProblem {
    std::string place;
    std::string expected;
};

/// A data object authored as a file and referenced by behaviours; lives as long as the engine's asset store.
class SettingsAsset : public Object {
public:
    virtual void Fields(FieldVisitor&) {}
    /// Called after loading: a problem refuses the file with an error at that place. For rules a field's type
    /// alone cannot say (an enumeration's range, a number that must be positive).
    virtual std::optional<FieldProblem> CheckFields() const { return std::nullopt; }
};

} // namespace powder
