#pragma once

#include "engine/scene/Behaviour.h"

#include <cstddef>

namespace powder {

/// The look of a pressure plate, on the object of its `PressurePlate`: a raised pad on a dark steel base that
/// sinks while something weighs on it. A plate that fires when pressed is amber with a solid dot; an inverted
/// one, that fires when its weight goes, is cyan with a ring and an arrow pointing up: lift, not press. Its
/// footprint is its sensor's box.
class PlateLook : public Behaviour {
public:
    /// How far the pad sinks when pressed, and how long it takes, in seconds.
    static constexpr float sink = 0.05f;
    static constexpr float sinkTime = 0.12f;

    void Awake() override;
    void LateUpdate() override;

    /// How far down the pad is now: 0 raised, 1 sunk.
    float Down() const { return down; }

private:
    float down = 0.0f;
    float padY = 0.0f;
    std::size_t pad = 0;
    std::size_t mark = 0;
};

} // namespace powder
