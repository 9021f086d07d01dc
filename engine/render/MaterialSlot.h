#pragma once

#include "engine/render/Material.h"
#include "engine/scene/FieldVisitor.h"

#include <memory>

namespace powder {

/// The material a renderer draws with. Copies of a template share the template's material, so a change to the
/// shared material shows on all of them; `material()` gives this slot its own instance first, so that colouring
/// one copy leaves the others as they were.
class MaterialSlot {
public:
    MaterialSlot() = default;
    /// A copy shares the source's current material and owns no instance of its own.
    MaterialSlot(const MaterialSlot& other) : current(other.current) {}
    MaterialSlot& operator=(const MaterialSlot& other) {
        current = other.current;
        ownsInstance = false;
        return *this;
    }

    /// The material drawn with, possibly shared with other renderers.
    Material& sharedMaterial() { return *current; }
    const Material& sharedMaterial() const { return *current; }
    /// Draws with `material` from now on, shared with whoever else holds it; null is refused.
    void SetSharedMaterial(std::shared_ptr<Material> material) {
        if (material) {
            current = std::move(material);
            ownsInstance = false;
        }
    }
    /// This slot's own material: on first use a copy of the shared one replaces it here only.
    Material& material() {
        if (!ownsInstance) {
            current = std::make_shared<Material>(*current);
            ownsInstance = true;
        }
        return *current;
    }
    /// The shared handle, for giving several renderers one material.
    const std::shared_ptr<Material>& Shared() const { return current; }
    bool OwnsInstance() const { return ownsInstance; }

    /// Data files author the material's own fields.
    void Fields(FieldVisitor& v) { current->Fields(v); }

private:
    std::shared_ptr<Material> current = std::make_shared<Material>();
    bool ownsInstance = false;
};

} // namespace powder
