#include "engine/render/DiagnosticsOverlay.h"

#include <algorithm>
#include <cmath>

namespace powder {

void DiagnosticsOverlay::Draw(SceneRenderer& renderer, Scene& /*scene*/) {
    const std::vector<std::string>& lines = renderer.overlay;
    if (lines.empty() || !renderer.DrawsText()) {
        return;
    }
    renderer.Begin2D();
    const int height = renderer.Height();
    const int pixelSize = std::max(12, height / 60);
    const float lineHeight = static_cast<float>(pixelSize) * 1.25f;
    float widest = 0.0f;
    for (const std::string& line : lines) {
        if (const std::optional<TextureView> t = renderer.TextTexture(line, pixelSize)) {
            widest = std::max(widest, static_cast<float>(t->width));
        }
    }
    const float margin = static_cast<float>(pixelSize) * 0.5f;
    const float bandHeight = lineHeight * static_cast<float>(lines.size()) + margin * 2.0f;
    renderer.DrawQuad2D(Rect(0.0f, static_cast<float>(height) - bandHeight, widest + margin * 2.0f, bandHeight),
                        Rect(0.0f, 0.0f, 1.0f, 1.0f), renderer.White().id, Color(0.0f, 0.0f, 0.0f, 0.6f));
    float top = static_cast<float>(height) - margin;
    for (const std::string& line : lines) {
        if (const std::optional<TextureView> t = renderer.TextTexture(line, pixelSize)) {
            renderer.DrawQuad2D(Rect(margin, std::round(top - static_cast<float>(t->height)),
                                     static_cast<float>(t->width), static_cast<float>(t->height)),
                                Rect(0.0f, 0.0f, 1.0f, 1.0f), t->id, Color::white());
        }
        top -= lineHeight;
    }
    renderer.End2D();
}

} // namespace powder
