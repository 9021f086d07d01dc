/*
 * Decides for each press whether a strip should join it to the previous one, then has the field
 * lay the powder.
 */
#include "game/PowderDrawing.h"

#include "powder/PowderController.h"

namespace powder {

std::optional<PowderDrawing::Strip> PowderDrawing::StripTo(Vector3 p, float now) const {
    if (lastPosition.x == none || now - lastSpawn > bridgeTime) {
        return std::nullopt;
    }
    const Vector3 delta = p - lastPosition;
    const float d = delta.magnitude();
    // Written as a negation so that a NaN distance is refused too.
    if (!(d >= bridgeDistance)) {
        return std::nullopt;
    }
    // The angle is unsigned, so the sign comes from Z: a delta of (1, 0, 1) gives -45, and (1, 0,
    // -1) gives 45.
    const float a = Vector3::Angle(Vector3::right(), delta.normalized());
    // A positive turn takes the strip's long side from +X towards -Z.
    const float rotate = delta.z >= 0 ? -a : a;
    return Strip{(p + lastPosition) / 2.0f, d, rotate};
}

void PowderDrawing::Press(PowderController& field, Vector3 p, float now) {
    if (const std::optional<Strip> strip = StripTo(p, now)) {
        field.SpawnQuadPowderInPoint(strip->centre, strip->length, strip->rotate, stripCount);
    }
    field.SpawnRangePowderInPoint(p);
    // Updated only after `StripTo` has compared against the old values.
    lastPosition = p;
    lastSpawn = now;
}

} // namespace powder
