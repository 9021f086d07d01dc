#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/SceneRenderer.h"

#include <functional>
#include <string>
#include <vector>

namespace powder {

/// What the level editor's window draws over the scene: its panels' backgrounds and rows of text, some of which
/// take clicks. Laid out in drawable pixels from the top left, afresh every frame from the editor's state; drawn as
/// the scene renderer's last pass.
class EditorPanel final : public RenderPass {
public:
    struct Row {
        /// Drawable pixels from the top left.
        Rect rect;
        std::string text;
        Color color = Color::white();
        /// Drawn behind the text when its alpha is above 0.
        Color background{0, 0, 0, 0};
        int pixelSize = 14;
        /// What a click on it does; none for a row that takes no clicks.
        std::function<void()> click;
    };

    std::vector<Row> rows;

    void Clear() { rows.clear(); }
    /// A filled rectangle with nothing written on it.
    void Box(Rect rect, Color color) { rows.push_back(Row{rect, "", Color::white(), color, 0, {}}); }

    void Draw(SceneRenderer& renderer, Scene& scene) override;
    /// The last row under a drawable pixel that takes clicks; null when none does.
    const Row* RowAt(Vector2 pixel) const;
    /// The first row whose text is `text`; null when there is none.
    const Row* Find(const std::string& text) const;
};

} // namespace powder
