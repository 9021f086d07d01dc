#include "engine/render/PlayAreaFrame.h"

#include "engine/render/Camera.h"
#include "engine/render/Drawables.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ScreenIcon.h"

#include <algorithm>
#include <cmath>

namespace powder {

Rect PlayAreaFrame::OnScreen(const Camera& camera, int width, int height) {
    const Rect area = RenderSettings::playArea;
    if (area.width <= 0.0f || area.height <= 0.0f) {
        return {};
    }
    float x0 = 1e30f;
    float y0 = 1e30f;
    float x1 = -1e30f;
    float y1 = -1e30f;
    for (const float x : {area.xMin(), area.xMax()}) {
        for (const float z : {area.yMin(), area.yMax()}) {
            const Vector3 viewport = camera.WorldToViewportPoint(Vector3(x, 0.0f, z));
            x0 = std::min(x0, viewport.x * static_cast<float>(width));
            x1 = std::max(x1, viewport.x * static_cast<float>(width));
            y0 = std::min(y0, viewport.y * static_cast<float>(height));
            y1 = std::max(y1, viewport.y * static_cast<float>(height));
        }
    }
    // Whole pixels, so that frame and field meet without a seam.
    x0 = std::round(x0);
    y0 = std::round(y0);
    x1 = std::round(x1);
    y1 = std::round(y1);
    if (x1 <= x0 || y1 <= y0) {
        return {};
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void PlayAreaFrame::Draw(SceneRenderer& renderer, Scene& scene, const Camera* camera) {
    const float w = static_cast<float>(renderer.Width());
    const float h = static_cast<float>(renderer.Height());
    const Rect field = camera != nullptr ? OnScreen(*camera, renderer.Width(), renderer.Height()) : Rect{};
    const Drawables* drawables = Drawables::Of(scene);
    icons.clear();
    if (drawables != nullptr) {
        for (const ScreenIcon* icon : drawables->icons.Items()) {
            if (icon != nullptr && !icon->IsDestroying() && icon->color.a > 0.0f) {
                icons.push_back(icon);
            }
        }
    }
    if (field.width <= 0.0f && icons.empty()) {
        return;
    }
    renderer.Begin2D();
    if (field.width > 0.0f) {
        const std::string& picture = RenderSettings::frameTexture;
        const TextureView texture = picture.empty() ? renderer.White() : renderer.LoadTexture(picture);
        const Color tint = RenderSettings::frameColor;
        // The picture tiles in target pixels: the same grain on every screen size.
        const float tw = static_cast<float>(std::max(texture.width, 1));
        const float th = static_cast<float>(std::max(texture.height, 1));
        auto band = [&](Rect r) {
            if (r.width > 0.0f && r.height > 0.0f) {
                renderer.DrawQuad2D(r, Rect(r.x / tw, r.y / th, r.width / tw, r.height / th), texture.id, tint);
            }
        };
        band(Rect(0.0f, field.yMax(), w, h - field.yMax()));
        band(Rect(0.0f, 0.0f, w, field.yMin()));
        band(Rect(0.0f, field.yMin(), field.xMin(), field.height));
        band(Rect(field.xMax(), field.yMin(), w - field.xMax(), field.height));
        // The field lies a little below its frame: a soft shade along the inside of each edge, deepest at it.
        const float depth = std::max(3.0f, std::round(std::min(w, h) * 0.012f));
        constexpr int steps = 6;
        for (int i = 0; i < steps; ++i) {
            const float inset = depth * static_cast<float>(i) / steps;
            const float size = depth / steps;
            const float alpha = 0.22f * (1.0f - static_cast<float>(i) / steps);
            const Color shade(0.0f, 0.0f, 0.0f, alpha);
            const unsigned white = renderer.White().id;
            const Rect unit(0.0f, 0.0f, 1.0f, 1.0f);
            renderer.DrawQuad2D(Rect(field.xMin(), field.yMax() - inset - size, field.width, size), unit, white, shade);
            renderer.DrawQuad2D(Rect(field.xMin(), field.yMin() + inset, field.width, size), unit, white, shade);
            renderer.DrawQuad2D(Rect(field.xMin() + inset, field.yMin(), size, field.height), unit, white, shade);
            renderer.DrawQuad2D(Rect(field.xMax() - inset - size, field.yMin(), size, field.height), unit, white,
                                shade);
        }
    }
    std::stable_sort(icons.begin(), icons.end(),
                     [](const ScreenIcon* a, const ScreenIcon* b) { return a->sortingOrder < b->sortingOrder; });
    for (const ScreenIcon* icon : icons) {
        const TextureView texture = icon->texture.empty() ? renderer.White() : renderer.LoadTexture(icon->texture);
        const float iw = icon->size.x * w;
        const float ih = icon->size.y * w;
        const Rect r(icon->position.x * w - iw * 0.5f, icon->position.y * h - ih * 0.5f, iw, ih);
        renderer.DrawQuad2D(r, Rect(0.0f, 0.0f, 1.0f, 1.0f), texture.id, icon->color);
    }
    renderer.End2D();
}

} // namespace powder
