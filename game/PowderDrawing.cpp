#include "game/PowderDrawing.h"

#include "powder/PowderController.h"

#include <algorithm>

namespace powder {

std::optional<PowderDrawing::Strip> PowderDrawing::StripTo(Vector3 p, float now) const {
    if (lastPosition.x == none || now - lastSpawn > bridgeTime) {
        return std::nullopt;
    }
    const Vector3 delta = p - lastPosition;
    const float d = delta.magnitude();
    if (!(d >= bridgeDistance)) {
        return std::nullopt;
    }
    return Strip{(p + lastPosition) / 2.0f, d, Turn(delta)};
}

float PowderDrawing::Turn(Vector3 delta) {
    const float a = Vector3::Angle(Vector3::right(), delta.normalized());
    // A positive turn takes the strip's long side from +X towards -Z.
    return delta.z >= 0 ? -a : a;
}

std::optional<PowderDrawing::Strip> PowderDrawing::OnGround(const Strip& strip, Vector3 from, Vector3 to,
                                                            const Rect& ground, float width) {
    // Liang and Barsky's clip of the segment to the rectangle, in double precision: the ends may lie as far
    // apart as floats go.
    const double margin = std::max(0.0, static_cast<double>(width) / 2);
    const double x0 = from.x;
    const double z0 = from.z;
    const double dx = static_cast<double>(to.x) - x0;
    const double dz = static_cast<double>(to.z) - z0;
    const double xLow = static_cast<double>(ground.xMin()) - margin;
    const double xHigh = static_cast<double>(ground.xMax()) + margin;
    const double zLow = static_cast<double>(ground.yMin()) - margin;
    const double zHigh = static_cast<double>(ground.yMax()) + margin;
    // Where the segment enters and leaves, as a fraction of it, and the boundary that sets each (0 for none, 1
    // for an X side, 2 for a Z side), whose coordinate the cut point then takes exactly.
    double enter = 0;
    double leave = 1;
    int enterSide = 0;
    int leaveSide = 0;
    double enterAt = 0;
    double leaveAt = 0;
    const auto cut = [&](double towards, double room, int side, double boundary) {
        // `room` is how far inside the boundary the start lies; `towards` how fast the segment runs at it.
        if (towards == 0) {
            return room >= 0;
        }
        const double t = room / towards;
        if (towards < 0 && t > enter) {
            enter = t;
            enterSide = side;
            enterAt = boundary;
        } else if (towards > 0 && t < leave) {
            leave = t;
            leaveSide = side;
            leaveAt = boundary;
        }
        return enter <= leave;
    };
    const bool meets = cut(-dx, x0 - xLow, 1, xLow) && cut(dx, xHigh - x0, 1, xHigh) && cut(-dz, z0 - zLow, 2, zLow) &&
                       cut(dz, zHigh - z0, 2, zHigh);
    if (!meets) {
        return std::nullopt;
    }
    if (enterSide == 0 && leaveSide == 0) {
        return strip;
    }
    // Between ends far apart the fraction is rounded by far more than the field's size: the coordinate of the
    // boundary that cut is taken as it is, and the other is kept on the grown ground.
    const auto at = [&](double t, int side, double boundary, const Vector3& end) {
        if (side == 0) {
            return end;
        }
        const double x = side == 1 ? boundary : std::clamp(x0 + dx * t, xLow, xHigh);
        const double z = side == 2 ? boundary : std::clamp(z0 + dz * t, zLow, zHigh);
        const double y = from.y + (static_cast<double>(to.y) - from.y) * t;
        return Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    };
    const Vector3 a = at(enter, enterSide, enterAt, from);
    const Vector3 b = at(leave, leaveSide, leaveAt, to);
    return Strip{(a + b) / 2.0f, (b - a).magnitude(), Turn(b - a)};
}

void PowderDrawing::Press(PowderController& field, Vector3 p, float now) {
    if (const std::optional<Strip> strip = StripTo(p, now)) {
        const Vector2 low = field.FieldMin();
        const Vector2 size = field.PowderChunksSize();
        if (const std::optional<Strip> laid =
                OnGround(*strip, lastPosition, p, Rect(low.x, low.y, size.x, size.y), field.spawnRange)) {
            field.SpawnQuadPowderInPoint(laid->centre, laid->length, laid->rotate, stripCount);
        }
    }
    field.SpawnRangePowderInPoint(p);
    lastPosition = p;
    lastSpawn = now;
}

} // namespace powder
