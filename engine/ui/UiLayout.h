#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

#include <optional>

namespace powder {

class Canvas;
class Component;
class Image;

/// Where user-interface elements land on a target of a given size in pixels.
///
/// An element sits below a canvas. Its place in the canvas is its position in the canvas object's local space,
/// measured from the canvas rectangle's lower-left corner; the rectangle spans the whole target, so positions
/// stretch with the target while sizes keep their proportions (canvas units times the smaller of the two
/// target-over-rectangle ratios). Screen pixels run from (0, 0) at the lower left.
class UiLayout {
public:
    /// The canvas the element is drawn on: the nearest one above or on its object; null when there is none.
    static Canvas* CanvasOf(const Component& element);
    /// Pixels per canvas unit of size on a target of `width` by `height` pixels.
    static float Scale(const Canvas& canvas, int width, int height);
    /// The element's centre in target pixels.
    static Vector2 Centre(const Component& element, const Canvas& canvas, int width, int height);
    /// The image's size in canvas units before its scale: its sprite's rectangle, 100 by 100 without a sprite or
    /// with an empty rectangle.
    static Vector2 ImageSize(const Image& image);
    /// Canvas units times the element's scale below the canvas.
    static Vector2 ScaleBelowCanvas(const Component& element, const Canvas& canvas);
    /// The rectangle an image covers on the target; empty when it is on no canvas.
    static std::optional<Rect> ImageRect(const Image& image, int width, int height);
};

} // namespace powder
