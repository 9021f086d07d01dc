#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/ScreenIcon.h"
#include "engine/scene/Behaviour.h"

#include <cstddef>

namespace powder {

/// The look of a key, on the object of its `Key`: one gold key, the same size on every level, lying flat,
/// turning slowly and bobbing over a soft glow. When its animator says it is collected it leaves the field and
/// flies, as a picture over everything, from where it lay to its slot at the top left of the screen, where it
/// stays while the level lasts.
class KeyLook : public Behaviour {
public:
    /// Where the slot is and how large the key shows there, in the fractions a `ScreenIcon` is placed in.
    static constexpr Vector2 slot{0.09f, 0.955f};
    static constexpr float slotSize = 0.075f;
    /// Seconds the flight to the slot takes.
    static constexpr float flightTime = 0.6f;

    void Awake() override;
    void LateUpdate() override;

    /// Whether it has been collected (and so is in, or on its way to, its slot).
    bool Collected() const { return collected; }
    /// The picture in the slot; null until collected.
    const ScreenIcon* Icon() const { return icon.Get(); }

private:
    bool collected = false;
    double collectedAt = 0.0;
    Vector2 from{0.5f, 0.5f};
    std::size_t key = 0;
    std::size_t glow = 0;
    Ref<ScreenIcon> icon;
};

} // namespace powder
