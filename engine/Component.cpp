/*
 * Takes the transform from the owning object and the type name from the registry, keyed by the
 * component's dynamic type.
 */
#include "engine/Component.h"

#include "engine/ComponentRegistry.h"
#include "engine/SceneObject.h"

#include <typeinfo>

namespace powder {

Transform& Component::GetTransform() const {
    return owner->GetTransform();
}

const std::string& Component::TypeName() const {
    return ComponentRegistry::NameOf(typeid(*this));
}

} // namespace powder
