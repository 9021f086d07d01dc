#pragma once

#include "engine/scene/Behaviour.h"
#include "mechanisms/Detonator.h"

#include <cstddef>

namespace powder {

/// The look of the detonator, on its object: a big red button on a steel base ringed with hazard stripes, with
/// a slow pulse around it that invites a tap until it is lit. A press held on it pushes the button half way
/// and lights it up; a release that came too late greys it and shakes it; once it is set off the button goes
/// all the way down, glows and flashes, and the pulse stops. A new detonator is a new level: it clears the
/// scorch marks of the last one (`RenderSettings::marksGeneration`).
class DetonatorLook : public Behaviour {
public:
    /// Seconds from one pulse to the next.
    static constexpr float pulsePeriod = 1.4f;

    void Awake() override;
    void LateUpdate() override;

    /// The detonator's touch as shown in the last frame.
    Detonator::Touch ShownTouch() const { return touch; }

private:
    Detonator::Touch touch = Detonator::Touch::None;
    /// How far the shown refusal has got, 0 to 1 of its time.
    float refusal = 0.0f;
    bool lit = false;
    double litAt = 0.0;
    std::size_t button = 0;
    std::size_t pulse = 0;
    std::size_t flash = 0;
};

} // namespace powder
