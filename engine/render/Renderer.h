#pragma once

#include "engine/render/MaterialSlot.h"
#include "engine/scene/Behaviour.h"

#include <cstdint>

namespace powder {

/// Something drawn with a material. Switching it off (`SetEnabled(false)`) hides it; the object stays.
///
/// Whatever hands out the material for editing (`material()`, the non-const `sharedMaterial()`, `Slot()`,
/// `SetSharedMaterial`) tells the renderer's drawing that it may have changed, for drawing that keeps copies
/// between frames (grains); an edit through a reference kept from an earlier frame is not seen there.
class Renderer : public Behaviour {
public:
    /// The material drawn with, shared with every copy of the same template.
    Material& sharedMaterial() {
        Touch();
        return slot.sharedMaterial();
    }
    const Material& sharedMaterial() const { return slot.sharedMaterial(); }
    void SetSharedMaterial(std::shared_ptr<Material> material) {
        Touch();
        slot.SetSharedMaterial(std::move(material));
    }
    /// This renderer's own material, made on first use as a copy of the shared one.
    Material& material() {
        Touch();
        return slot.material();
    }
    MaterialSlot& Slot() {
        Touch();
        return slot;
    }
    const MaterialSlot& Slot() const { return slot; }

    void Fields(FieldVisitor& v) override { v("material", slot); }

protected:
    Renderer() = default;
    /// Told whenever the material may be about to change.
    virtual void Touch() {}

private:
    MaterialSlot slot;
};

} // namespace powder
