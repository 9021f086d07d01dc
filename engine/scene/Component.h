#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace powder {

class DebugShapes;
class FieldVisitor;
class ProblemSink;
class SceneObject;
class StateVisitor;
class Transform;

/// Anything attached to a SceneObject. The SceneObject owns its components.
class Component : public Object {
public:
    SceneObject& GetSceneObject() const { return *owner; }
    Transform& GetTransform() const;

    /// Declares the fields set in data files, once, by name; drives loading, template copying and dumps.
    virtual void Fields(FieldVisitor&) {}

    /// A template a component copies by itself as it comes to life (a rope made when it starts, a flame), and the
    /// field that names it.
    struct CopiedTemplate {
        const char* field;
        const SceneObject* root;
    };
    /// The templates it copies by itself. The loader refuses a file in which copying one of them leads, through
    /// the components its copy holds, to copying it again: such copies would go on for ever.
    virtual std::vector<CopiedTemplate> CopiedTemplates() const { return {}; }
    /// Adds to `problems` what is wrong with this component's fields and references: a required reference not
    /// set, a time that must be positive, a partner that lacks what this needs. Changes nothing the game reads (a
    /// lookup may remember what it found). The default finds nothing.
    virtual void CheckData(ProblemSink&) {}
    /// Draws what an author wants to see of this component: its reach, its bounds, wires from what it listens to.
    virtual void DrawDebug(DebugShapes&) const {}
    /// Hands the state hash this component's own state, beyond its object's placement, in a fixed order.
    virtual void VisitState(StateVisitor&) const {}
    /// What an author reads of this component's state now, in a word or two ("open", "collected", "flying"); empty
    /// when there is nothing to tell. An attempt's timeline notes every change (`powder run --explain`).
    virtual std::string Status() const { return {}; }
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
    friend class ComponentIndex;
    static constexpr std::uint32_t notIndexed = ~std::uint32_t{0};
    SceneObject* owner = nullptr;
    /// The concrete type's number (`internal::ComponentTypeId`) and the place in its scene's list of that type.
    std::uint32_t typeId = 0;
    std::uint32_t indexSlot = notIndexed;
};

} // namespace powder
