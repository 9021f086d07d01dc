#include "engine/scene/Component.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

#include <typeinfo>

namespace powder {

Transform& Component::GetTransform() const {
    return owner->GetTransform();
}

const std::string& Component::TypeName() const {
    return ComponentRegistry::NameOf(typeid(*this));
}

} // namespace powder
