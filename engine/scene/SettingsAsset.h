#pragma once

#include "engine/core/Object.h"
#include "engine/scene/FieldVisitor.h"

namespace powder {

/// A data object authored as a file and referenced by behaviours; lives as long as the engine's asset store.
class SettingsAsset : public Object {
public:
    virtual void Fields(FieldVisitor&) {}
};

} // namespace powder
