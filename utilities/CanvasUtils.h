#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Canvas.h"

namespace powder {

/// Sizes and positions in canvas units.
class CanvasUtils {
public:
    /// The canvas's rectangle size times its local scale on x and y.
    static Vector2 CanvasSize(const Canvas& canvas);
    /// Where a world position shows on an overlay canvas, in canvas units from its lower-left corner: its viewport
    /// point through the main camera times the canvas size. A canvas of another render mode is refused with the
    /// argument error "Canvas must be Overlay."; without a main camera the answer is (0, 0).
    static Vector2 PositionInCanvas(Vector3 position, const Canvas& canvas);
    static Vector2 PositionInCanvas(const Transform& transform, const Canvas& canvas);
    static Vector2 PositionInCanvas(const Component& component, const Canvas& canvas);
};

} // namespace powder
