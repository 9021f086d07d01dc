/*
 * Turns transforms into target pixels, treating position and size differently: positions are
 * stretched per axis, sizes use one common ratio. ImageRect chains the steps, finding the canvas,
 * then the centre, then the size, while text drawing calls them singly. Nothing is kept here
 * between calls.
 */
#include "engine/ui/UiLayout.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace powder {

Canvas* UiLayout::CanvasOf(const Component& element) {
    for (const Transform* t = &element.GetTransform(); t != nullptr; t = t->Parent()) {
        if (Canvas* canvas = t->GetSceneObject().GetComponent<Canvas>()) {
            return canvas;
        }
    }
    return nullptr;
}

float UiLayout::Scale(const Canvas& canvas, int width, int height) {
    if (canvas.rect.width <= 0.0f || canvas.rect.height <= 0.0f) {
        return 1.0f;
    }
    // A 1080 by 1920 canvas on a 1080 by 960 target gives min(1, 0.5) = 0.5.
    return std::min(static_cast<float>(width) / canvas.rect.width, static_cast<float>(height) / canvas.rect.height);
}

Vector2 UiLayout::Centre(const Component& element, const Canvas& canvas, int width, int height) {
    // Going through the canvas's local space cancels the canvas's own position, rotation and
    // scale.
    const Vector3 local = canvas.GetTransform().InverseTransformPoint(element.GetTransform().Position());
    const float w = canvas.rect.width > 0.0f ? canvas.rect.width : static_cast<float>(width);
    const float h = canvas.rect.height > 0.0f ? canvas.rect.height : static_cast<float>(height);
    // With a rectangle starting at 0 and 1080 wide, a local x of 270 lands at 135 on a target 540
    // wide.
    return {(local.x - canvas.rect.x) / w * static_cast<float>(width),
            (local.y - canvas.rect.y) / h * static_cast<float>(height)};
}

Vector2 UiLayout::ImageSize(const Image& image) {
    const Sprite* sprite = image.sprite.Get();
    if (sprite != nullptr && sprite->rect.width > 0.0f && sprite->rect.height > 0.0f) {
        return sprite->rect.size();
    }
    return {100.0f, 100.0f};
}

Vector2 UiLayout::ScaleBelowCanvas(const Component& element, const Canvas& canvas) {
    const Vector3 own = element.GetTransform().LossyScale();
    const Vector3 top = canvas.GetTransform().LossyScale();
    // A canvas scaled to zero on an axis gives 0 there instead of dividing by zero.
    return {top.x != 0.0f ? own.x / top.x : 0.0f, top.y != 0.0f ? own.y / top.y : 0.0f};
}

std::optional<Rect> UiLayout::ImageRect(const Image& image, int width, int height) {
    const Canvas* canvas = CanvasOf(image);
    if (canvas == nullptr) {
        return std::nullopt;
    }
    const Vector2 centre = Centre(image, *canvas, width, height);
    const Vector2 size =
        Vector2::Scale(ImageSize(image), ScaleBelowCanvas(image, *canvas)) * Scale(*canvas, width, height);
    // Half the size is taken off the centre to reach the lower-left corner.
    return Rect(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y);
}

} // namespace powder
