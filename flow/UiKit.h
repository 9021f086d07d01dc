#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/UiPictures.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace powder {

class Canvas;
class Scene;
class SceneObject;

/// Builds the interface's elements in a scene of its own: one canvas whose unit is a point of a 540 by 960
/// portrait screen, scaled to fit the screen whatever its shape (a wider screen has more points across, a taller
/// one more down). Places are written from the top left, y down, as layouts are drawn; an element placed inside
/// another is placed from that one's centre. Everything it makes is the work of the scene's engine: call it with
/// that engine active.
class UiKit {
public:
    enum class Style { Primary, Secondary, Quiet };

    /// One button, as the pointer finds it.
    struct ButtonEntry {
        Ref<Button> button;
        Ref<Image> face;
        std::string name;
        Style style = Style::Secondary;
    };

    explicit UiKit(Scene& scene);
    ~UiKit();
    UiKit(const UiKit&) = delete;
    UiKit& operator=(const UiKit&) = delete;

    /// The screen's size in pixels; false when it is what it was.
    bool SetScreen(int width, int height);
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    /// The canvas's size in points.
    float Width() const { return width; }
    float Height() const { return height; }
    /// Pixels per point.
    float Scale() const { return scale; }

    SceneObject& Root() { return *root; }
    Canvas& GetCanvas() { return *canvas; }

    /// An empty object to hold others, at `at`.
    SceneObject& Group(SceneObject& parent, const std::string& name, Vector2 at);
    /// A plain rectangle, or one with rounded corners.
    Image& Panel(SceneObject& parent, Vector2 at, Vector2 size, Color color, float radius = 0.0f);
    /// A picture stretched over `size`; pictures are known by name, so a second one of a name is not taken up.
    Image& Picture(SceneObject& parent, Vector2 at, Vector2 size, const UiPicture& picture, Color color);
    /// The same, the picture painted only the first time `key` is asked for.
    Image& Picture(SceneObject& parent, Vector2 at, Vector2 size, const std::string& key,
                   const std::function<UiPicture()>& paint, Color color) {
        return Show(parent, at, size, SpriteOf(key, paint), color);
    }
    Image& Icon(SceneObject& parent, Vector2 at, float size, UiPictures::Icon icon, Color color);
    Text& Label(SceneObject& parent, Vector2 at, const std::string& text, float size, Color color,
                Text::Alignment alignment = Text::Alignment::Center);
    /// A button: its face, a caption and, when given, an icon left of it (or alone). `onClick` runs on a click.
    Button& MakeButton(SceneObject& parent, const std::string& name, Vector2 at, Vector2 size, Style style,
                       const std::string& caption, std::function<void()> onClick,
                       std::optional<UiPictures::Icon> icon = std::nullopt);

    /// Destroys an element and all it holds.
    void Remove(SceneObject& object);

    /// The live buttons, in the order made.
    const std::vector<ButtonEntry>& Buttons();
    /// The topmost live, active and interactable button whose face covers `screen` (pixels from the lower left),
    /// among those below `within` when it is given.
    const ButtonEntry* ButtonAt(Vector2 screen, const SceneObject* within = nullptr);
    /// The button of that name, if one is live and takes clicks.
    const ButtonEntry* FindButton(const std::string& name);
    /// Where a button's face lies on the screen, in pixels from the lower left.
    std::optional<Rect> ScreenRect(const ButtonEntry& entry) const;
    /// Shows a button as held down or not.
    void SetPressed(const ButtonEntry& entry, bool pressed);

    /// The pictures made since the last call, handed over for the renderer to take up (each name once).
    std::vector<UiPicture> TakeNewPictures();

    /// Breaks `text` into lines of at most `perLine` characters at spaces.
    static std::string Wrap(const std::string& text, std::size_t perLine);

private:
    void Place(SceneObject& object, SceneObject& parent, Vector2 at);
    /// The sprite of the picture known as `key`, painted the first time it is asked for.
    Sprite& SpriteOf(const std::string& key, const std::function<UiPicture()>& paint);
    Image& Show(SceneObject& parent, Vector2 at, Vector2 size, Sprite& sprite, Color color);

    Scene& scene;
    SceneObject* root = nullptr;
    Canvas* canvas = nullptr;
    int screenWidth = 540;
    int screenHeight = 960;
    float width = 540.0f;
    float height = 960.0f;
    float scale = 1.0f;
    std::vector<UiPicture> newPictures;
    std::map<std::string, std::unique_ptr<Sprite>> sprites;
    std::vector<ButtonEntry> buttons;
};

} // namespace powder
