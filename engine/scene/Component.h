#pragma once

#include "engine/core/Object.h"

#include <string>

namespace powder {

class FieldVisitor;
class SceneObject;
class Transform;

/// Anything attached to a SceneObject. The SceneObject owns its components.
class Component : public Object {
public:
    SceneObject& GetSceneObject() const { return *owner; }
    Transform& GetTransform() const;

    /// Declares the fields set in data files, once, by name; drives loading, template copying and dumps.
    virtual void Fields(FieldVisitor&) {}
    /// The registered type name, as data files spell it.
    const std::string& TypeName() const;

protected:
    Component() = default;

private:
    friend class SceneObject;
    SceneObject* owner = nullptr;
};

} // namespace powder
