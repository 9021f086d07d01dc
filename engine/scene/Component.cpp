/*
 * Gives components access to their owner's transform, their registered name and the reporting of
 * missing references. The owner is used unchecked, so it must be set first.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <typeinfo>

namespace powder {

Transform& Component::GetTransform() const {
    return owner->GetTransform();
}

const std::string& Component::TypeName() const {
    return ComponentRegistry::NameOf(typeid(*this));
}

void Component::ReportMissing(const RefBase& reference, std::string_view field) const {
    // The scene remembers what was reported, so a reference required every frame does not flood
    // the log.
    if (!owner->GetScene().FirstReportOfMissing(GetInstanceID(), field)) {
        return;
    }
    Log::Error("'" + owner->Name() + "' (" + TypeName() + "): required reference '" + std::string(field) + "' " +
               (reference.IsSet() ? "names an object that no longer exists" : "is not set"));
}

} // namespace powder
