#include "engine/ui/CanvasRenderer.h"

#include "engine/render/TextRasterizer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

#include <cmath>
#include <vector>

namespace powder {

Button* CanvasRenderer::ButtonAt(Vector2 screen) const {
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        const Component* element = it->first.Get();
        if (element == nullptr || !it->second.Contains(screen)) {
            continue;
        }
        // Climbs from the element hit to the nearest usable button; an unusable one is stepped
        // over, so a button further up may still take the press.
        for (const Transform* t = &element->GetTransform(); t != nullptr; t = t->Parent()) {
            Button* button = t->GetSceneObject().GetComponent<Button>();
            if (button != nullptr && button->IsActiveAndEnabled() && button->interactable) {
                return button;
            }
            if (t->GetSceneObject().GetComponent<Canvas>() != nullptr) {
                // Leaves just the climb, after the canvas object's own button was tried: an
                // element without a button does not block what was drawn beneath it.
                break;
            }
        }
    }
    return nullptr;
}

void CanvasRenderer::Hide(const SceneObject& object) {
    std::erase_if(hidden, [](const Ref<SceneObject>& h) { return !h; });
    hidden.emplace_back(const_cast<SceneObject*>(&object));
}

void CanvasRenderer::Draw(SceneRenderer& renderer, Scene& scene) {
    // Cleared before the early return, so a scene without canvases keeps no stale hit rectangles.
    drawn.clear();
    std::vector<Canvas*> canvases = scene.FindObjectsOfType<Canvas>();
    if (canvases.empty()) {
        return;
    }
    renderer.Begin2D();
    for (Canvas* canvas : canvases) {
        // A canvas inside another is drawn as part of the outer one.
        if (const Transform* parent = canvas->GetTransform().Parent();
            parent != nullptr && UiLayout::CanvasOf(*parent) != nullptr) {
            // The search began at the parent because CanvasOf looks at the given object first and
            // would find this very canvas.
            continue;
        }
        DrawTree(renderer, canvas->GetTransform(), *canvas);
    }
    renderer.End2D();
}

void CanvasRenderer::DrawText(SceneRenderer& renderer, const Text& label, const Canvas& canvas) {
    if (label.color.a <= 0.0f || label.text.empty()) {
        return;
    }
    const int width = renderer.Width();
    const int height = renderer.Height();
    const Vector2 centre = UiLayout::Centre(label, canvas, width, height);
    const Vector2 scale = UiLayout::ScaleBelowCanvas(label, canvas);
    // Font size 40 at a canvas scale of 0.5 and an element scale of 1 gives 20 pixels. The sign of
    // the vertical scale is dropped, so a flipped label still gets a positive size.
    const int pixelSize = static_cast<int>(
        std::lround(static_cast<float>(label.fontSize) * UiLayout::Scale(canvas, width, height) * std::abs(scale.y)));
    if (pixelSize <= 0) {
        return;
    }
    const std::vector<std::string> lines = TextRasterizer::SplitLines(label.text);
    // Lines stack downwards, the block centred on the label's position.
    const float lineHeight = static_cast<float>(pixelSize) * 1.17f;
    // Two lines at 20 pixels have a lineHeight of 23.4, so the block starts 23.4 above the centre
    // and each line steps down from there.
    float top = centre.y + lineHeight * static_cast<float>(lines.size()) * 0.5f;
    for (const std::string& line : lines) {
        if (const std::optional<TextureView> texture = renderer.TextTexture(line, pixelSize)) {
            const float w = static_cast<float>(texture->width);
            const float h = static_cast<float>(texture->height);
            const float left = std::round(centre.x - TextRasterizer::AlignmentShift(label.alignment, w));
            const float bottom = std::round(top - lineHeight + (lineHeight - h) * 0.5f);
            renderer.DrawQuad2D(Rect(left, bottom, w, h), Rect(0.0f, 0.0f, 1.0f, 1.0f), texture->id, label.color);
            // A drawn label line is always hittable, whereas an image needs raycastTarget.
            drawn.emplace_back(Ref<Component>(const_cast<Text*>(&label)), Rect(left, bottom, w, h));
        }
        // A line that yields no texture still takes up its height.
        top -= lineHeight;
    }
}

void CanvasRenderer::DrawTree(SceneRenderer& renderer, const Transform& node, const Canvas& canvas) {
    const SceneObject& object = node.GetSceneObject();
    if (!object.ActiveInHierarchy()) {
        return;
    }
    for (const Ref<SceneObject>& h : hidden) {
        if (h.Get() == &object) {
            return;
        }
    }
    if (const Image* image = object.GetComponent<Image>();
        image != nullptr && image->IsActiveAndEnabled() && image->color.a > 0.0f) {
        if (const std::optional<Rect> rect = UiLayout::ImageRect(*image, renderer.Width(), renderer.Height())) {
            TextureView texture = renderer.White();
            Rect uv(0.0f, 0.0f, 1.0f, 1.0f);
            if (const Sprite* sprite = image->sprite.Get(); sprite != nullptr && !sprite->texture.empty()) {
                texture = renderer.LoadTexture(sprite->texture);
                if (sprite->rect.width > 0.0f && sprite->rect.height > 0.0f) {
                    const float tw = static_cast<float>(texture.width);
                    const float th = static_cast<float>(texture.height);
                    uv = Rect(sprite->rect.x / tw, sprite->rect.y / th, sprite->rect.width / tw,
                              sprite->rect.height / th);
                }
            }
            renderer.DrawQuad2D(*rect, uv, texture.id, image->color);
            if (image->raycastTarget) {
                drawn.emplace_back(Ref<Component>(const_cast<Image*>(image)), *rect);
            }
        }
    }
    // A canvas inside another lays out what lies below it.
    const Canvas* own = object.GetComponent<Canvas>();
    const Canvas& here = own != nullptr ? *own : canvas;
    if (const Text* label = object.GetComponent<Text>(); label != nullptr && label->IsActiveAndEnabled()) {
        DrawText(renderer, *label, here);
    }
    for (const Transform* child : node.Children()) {
        DrawTree(renderer, *child, here);
    }
}

} // namespace powder
