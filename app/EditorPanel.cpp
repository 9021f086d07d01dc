#include "app/EditorPanel.h"

#include <cmath>

namespace powder {

void EditorPanel::Draw(SceneRenderer& renderer, Scene&) {
    renderer.Begin2D();
    const float height = static_cast<float>(renderer.Height());
    for (const Row& row : rows) {
        // Rows are laid out from the top; flat drawing counts from the bottom.
        const float bottom = height - row.rect.y - row.rect.height;
        if (row.background.a > 0) {
            renderer.DrawQuad2D(Rect(row.rect.x, bottom, row.rect.width, row.rect.height), Rect(0, 0, 1, 1),
                                renderer.White().id, row.background);
        }
        if (row.text.empty() || row.pixelSize <= 0) {
            continue;
        }
        if (const std::optional<TextureView> t = renderer.TextTexture(row.text, row.pixelSize)) {
            // Left in the row, centred up and down, cut at the row's right end.
            const float shown = std::min(static_cast<float>(t->width), std::max(0.0f, row.rect.width - 6));
            const float y = std::round(bottom + (row.rect.height - static_cast<float>(t->height)) * 0.5f);
            renderer.DrawQuad2D(Rect(std::round(row.rect.x + 4), y, shown, static_cast<float>(t->height)),
                                Rect(0, 0, shown / static_cast<float>(t->width), 1), t->id, row.color);
        }
    }
    renderer.End2D();
}

const EditorPanel::Row* EditorPanel::RowAt(Vector2 pixel) const {
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const Rect& r = it->rect;
        if (it->click && pixel.x >= r.x && pixel.x < r.x + r.width && pixel.y >= r.y && pixel.y < r.y + r.height) {
            return &*it;
        }
    }
    return nullptr;
}

const EditorPanel::Row* EditorPanel::Find(const std::string& text) const {
    for (const Row& row : rows) {
        if (row.text == text) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace powder
