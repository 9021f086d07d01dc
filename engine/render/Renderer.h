#pragma once

#include "engine/render/MaterialSlot.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// Something drawn with a material. Switching it off (`SetEnabled(false)`) hides it; the object stays.
class Renderer : public Behaviour {
public:
    /// The material drawn with, shared with every copy of the same template.
    Material& sharedMaterial() { return slot.sharedMaterial(); }
    const Material& sharedMaterial() const { return slot.sharedMaterial(); }
    void SetSharedMaterial(std::shared_ptr<Material> material) { slot.SetSharedMaterial(std::move(material)); }
    /// This renderer's own material, made on first use as a copy of the shared one.
    Material& material() { return slot.material(); }
    MaterialSlot& Slot() { return slot; }

    void Fields(FieldVisitor& v) override { v("material", slot); }

protected:
    Renderer() = default;

private:
    MaterialSlot slot;
};

} // namespace powder
