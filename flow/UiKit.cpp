#include "flow/UiKit.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"
#include "flow/UiPalette.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace powder {

namespace {

/// Pictures are drawn at twice the points they cover, so that they stay sharp on screens of twice the pixels.
constexpr float pictureDensity = 2.0f;

Color FaceColor(UiKit::Style style, bool pressed) {
    switch (style) {
    case UiKit::Style::Primary:
        return pressed ? UiPalette::primaryPressed : UiPalette::primary;
    case UiKit::Style::Secondary:
        return pressed ? UiPalette::secondaryPressed : UiPalette::secondary;
    case UiKit::Style::Quiet:
        // Dark enough over a white board for its light caption to read.
        return pressed ? UiColor(0x0B1117, 0.92f) : UiColor(0x0B1117, 0.8f);
    }
    return UiPalette::secondary;
}

} // namespace

UiKit::UiKit(Scene& uiScene) : scene(uiScene) {
    const EngineContext::Scope use(scene.Context());
    root = &scene.CreateObject("Canvas");
    canvas = root->AddComponent<Canvas>();
    canvas->rect = Rect(0.0f, 0.0f, width, height);
}

UiKit::~UiKit() = default;

bool UiKit::SetScreen(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w == screenWidth && h == screenHeight) {
        return false;
    }
    screenWidth = w;
    screenHeight = h;
    scale =
        std::min(static_cast<float>(w) / UiPalette::referenceWidth, static_cast<float>(h) / UiPalette::referenceHeight);
    width = static_cast<float>(w) / scale;
    height = static_cast<float>(h) / scale;
    canvas->rect = Rect(0.0f, 0.0f, width, height);
    return true;
}

void UiKit::Place(SceneObject& object, SceneObject& parent, Vector2 at) {
    object.GetTransform().SetParent(&parent.GetTransform(), false);
    // The canvas counts from its lower left, y up; elements inside others from their centre.
    const Vector3 local = &parent == root ? Vector3(at.x, height - at.y, 0.0f) : Vector3(at.x, -at.y, 0.0f);
    object.GetTransform().SetLocalPosition(local);
}

SceneObject& UiKit::Group(SceneObject& parent, const std::string& name, Vector2 at) {
    SceneObject& object = scene.CreateObject(name);
    Place(object, parent, at);
    return object;
}

Sprite& UiKit::SpriteOf(const std::string& key, const std::function<UiPicture()>& paint) {
    auto it = sprites.find(key);
    if (it == sprites.end()) {
        UiPicture picture = paint();
        // An asset of the interface's engine, whichever engine is active.
        const EngineContext::Scope use(scene.Context());
        auto sprite = std::make_unique<Sprite>();
        sprite->texture = picture.name;
        sprite->rect = Rect(0.0f, 0.0f, static_cast<float>(picture.width), static_cast<float>(picture.height));
        newPictures.push_back(std::move(picture));
        it = sprites.emplace(key, std::move(sprite)).first;
    }
    return *it->second;
}

Image& UiKit::Show(SceneObject& parent, Vector2 at, Vector2 size, Sprite& sprite, Color color) {
    SceneObject& object = scene.CreateObject("Picture");
    Place(object, parent, at);
    Image& image = *object.AddComponent<Image>();
    image.sprite = &sprite;
    image.color = color;
    image.raycastTarget = false;
    object.GetTransform().SetLocalScale({size.x / sprite.rect.width, size.y / sprite.rect.height, 1.0f});
    return image;
}

Image& UiKit::Picture(SceneObject& parent, Vector2 at, Vector2 size, const UiPicture& picture, Color color) {
    return Show(parent, at, size, SpriteOf(picture.name, [&picture] { return picture; }), color);
}

Image& UiKit::Panel(SceneObject& parent, Vector2 at, Vector2 size, Color color, float radius) {
    if (radius <= 0.0f) {
        SceneObject& object = scene.CreateObject("Panel");
        Place(object, parent, at);
        Image& image = *object.AddComponent<Image>();
        image.color = color;
        image.raycastTarget = false;
        // Without a sprite an image is 100 points square.
        object.GetTransform().SetLocalScale({size.x / 100.0f, size.y / 100.0f, 1.0f});
        return image;
    }
    // Large panels at one pixel a point: their edges are long and their corners wide, and they are big.
    const float density = std::max(size.x, size.y) > 300.0f ? 1.0f : pictureDensity;
    const auto w = static_cast<int>(std::lround(size.x * density));
    const auto h = static_cast<int>(std::lround(size.y * density));
    const auto r = static_cast<int>(std::lround(radius * density));
    const std::string key = "rounded " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(r);
    Image& image = Show(parent, at, size, SpriteOf(key, [w, h, r] { return UiPictures::RoundedRect(w, h, r); }), color);
    image.GetSceneObject().SetName("Panel");
    return image;
}

Image& UiKit::Icon(SceneObject& parent, Vector2 at, float size, UiPictures::Icon icon, Color color) {
    const auto pixels = static_cast<int>(std::lround(size * pictureDensity));
    const std::string key = std::string("icon ") + UiPictures::IconName(icon) + " " + std::to_string(pixels);
    Image& image = Show(parent, at, {size, size},
                        SpriteOf(key, [icon, pixels] { return UiPictures::MakeIcon(icon, pixels); }), color);
    image.GetSceneObject().SetName(std::string("Icon ") + UiPictures::IconName(icon));
    return image;
}

Text& UiKit::Label(SceneObject& parent, Vector2 at, const std::string& text, float size, Color color,
                   Text::Alignment alignment) {
    SceneObject& object = scene.CreateObject("Label");
    Place(object, parent, at);
    Text& label = *object.AddComponent<Text>();
    label.text = text;
    label.fontSize = std::max(1, static_cast<int>(std::lround(size)));
    label.color = color;
    label.alignment = alignment;
    return label;
}

Button& UiKit::MakeButton(SceneObject& parent, const std::string& name, Vector2 at, Vector2 size, Style style,
                          const std::string& caption, std::function<void()> onClick,
                          std::optional<UiPictures::Icon> icon) {
    SceneObject& object = Group(parent, name, at);
    Image& face =
        Panel(object, {0.0f, 0.0f}, size, FaceColor(style, false), std::min(UiPalette::corner, size.y * 0.5f));
    face.GetSceneObject().SetName("Face");
    face.raycastTarget = true;
    const Color ink = style == Style::Primary ? UiPalette::ink : UiPalette::paper;
    const float captionSize = std::clamp(size.y * 0.42f, 18.0f, 30.0f);
    const float iconSize = std::min(size.y * 0.7f, 40.0f);
    if (icon && caption.empty()) {
        Icon(object, {0.0f, 0.0f}, iconSize, *icon, ink);
    } else if (icon) {
        // The icon and caption centred together: the caption's width is guessed from its letters.
        const float textWidth = static_cast<float>(caption.size()) * captionSize * 0.55f;
        const float total = iconSize + 8.0f + textWidth;
        Icon(object, {-total * 0.5f + iconSize * 0.5f, 0.0f}, iconSize, *icon, ink);
        Label(object, {-total * 0.5f + iconSize + 8.0f, 0.0f}, caption, captionSize, ink, Text::Alignment::Left);
    } else {
        Label(object, {0.0f, 0.0f}, caption, captionSize, ink);
    }
    Button& button = *object.AddComponent<Button>();
    if (onClick) {
        button.onClick.AddForever([run = std::move(onClick)] { run(); });
    }
    buttons.push_back(ButtonEntry{&button, &face, name, style});
    return button;
}

void UiKit::Remove(SceneObject& object) {
    Engine& engine = Engine::Of(scene);
    const Engine::Scope use(engine);
    engine.DestroyImmediate(object);
}

std::vector<UiPicture> UiKit::TakeNewPictures() {
    std::vector<UiPicture> taken;
    taken.swap(newPictures);
    return taken;
}

const std::vector<UiKit::ButtonEntry>& UiKit::Buttons() {
    std::erase_if(buttons, [](const ButtonEntry& e) { return !e.button || !e.face; });
    return buttons;
}

std::optional<Rect> UiKit::ScreenRect(const ButtonEntry& entry) const {
    const Image* face = entry.face.Get();
    if (face == nullptr) {
        return std::nullopt;
    }
    return UiLayout::ImageRect(*face, screenWidth, screenHeight);
}

const UiKit::ButtonEntry* UiKit::ButtonAt(Vector2 screen, const SceneObject* within) {
    const std::vector<ButtonEntry>& live = Buttons();
    const auto inside = [within](const Button& button) {
        for (const Transform* t = &button.GetTransform(); t != nullptr; t = t->Parent()) {
            if (&t->GetSceneObject() == within) {
                return true;
            }
        }
        return false;
    };
    // Later buttons are drawn over earlier ones.
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        const Button* button = it->button.Get();
        if (button == nullptr || !button->interactable || !button->IsActiveAndEnabled() ||
            (within != nullptr && !inside(*button))) {
            continue;
        }
        const std::optional<Rect> rect = ScreenRect(*it);
        if (rect && rect->Contains(screen)) {
            return &*it;
        }
    }
    return nullptr;
}

const UiKit::ButtonEntry* UiKit::FindButton(const std::string& name) {
    for (const ButtonEntry& entry : Buttons()) {
        const Button* button = entry.button.Get();
        if (entry.name == name && button != nullptr && button->IsActiveAndEnabled() && button->interactable) {
            return &entry;
        }
    }
    return nullptr;
}

void UiKit::SetPressed(const ButtonEntry& entry, bool pressed) {
    Image* face = entry.face.Get();
    if (face == nullptr) {
        return;
    }
    const Color colour = FaceColor(entry.style, pressed);
    face->color = Color(colour.r, colour.g, colour.b, face->color.a);
}

std::string UiKit::Wrap(const std::string& text, std::size_t perLine) {
    std::istringstream words(text);
    std::string word;
    std::string out;
    std::size_t line = 0;
    while (words >> word) {
        if (line > 0 && line + 1 + word.size() > perLine) {
            out += '\n';
            line = 0;
        } else if (line > 0) {
            out += ' ';
            ++line;
        }
        out += word;
        line += word.size();
    }
    return out;
}

} // namespace powder
