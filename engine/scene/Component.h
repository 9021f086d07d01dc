#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <string>
#include <string_view>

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

    /// The object a required reference names. When the reference is empty or its object is gone, logs an error
    /// naming this object, its type and `field` (once per object and field) and returns null: the caller skips
    /// what needed it, so broken level data is reported, never a crash.
    template <class T>
    T* Require(const Ref<T>& reference, std::string_view field) const {
        if (T* target = reference.Get()) {
            return target;
        }
        ReportMissing(reference, field);
        return nullptr;
    }

private:
    void ReportMissing(const RefBase& reference, std::string_view field) const;

    friend class SceneObject;
    SceneObject* owner = nullptr;
};

} // namespace powder
