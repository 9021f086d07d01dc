#include "app/EditorPanel.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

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
        const float room = std::max(0.0f, row.rect.width - 6);
        std::optional<TextureView> t = renderer.TextTexture(row.text, row.pixelSize);
        if (t && static_cast<float>(t->width) > room) {
            // Too long for its row: the longest start that fits with "..." after it, cut between characters.
            std::vector<std::size_t> cuts;
            for (std::size_t i = 1; i < row.text.size(); ++i) {
                if ((static_cast<unsigned char>(row.text[i]) & 0xC0) != 0x80) {
                    cuts.push_back(i);
                }
            }
            auto shorter = [&](std::size_t cut) {
                return renderer.TextTexture(row.text.substr(0, cut) + "...", row.pixelSize);
            };
            std::size_t lo = 0;
            std::size_t hi = cuts.size();
            while (lo < hi) {
                const std::size_t mid = (lo + hi) / 2;
                const std::optional<TextureView> cut = shorter(cuts[mid]);
                if (cut && static_cast<float>(cut->width) <= room) {
                    lo = mid + 1;
                } else {
                    hi = mid;
                }
            }
            if (lo > 0) {
                t = shorter(cuts[lo - 1]);
            }
        }
        if (t) {
            // Left in the row, centred up and down, cut at the row's right end.
            const float shown = std::min(static_cast<float>(t->width), room);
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
