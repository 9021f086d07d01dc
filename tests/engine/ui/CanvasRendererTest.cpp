#include "engine/ui/CanvasRenderer.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/engine/render/RenderFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace powder {
namespace {

using testing::Near;
using testing::Pixel;
using testing::RenderFixture;

/// A canvas as large as the picture with one image of `size` pixels centred at (x, y) from the lower left.
Image& ImageAt(RenderFixture& f, float x, float y, float size) {
    SceneObject& canvasObject = f.engine.GetScene().CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>()->rect = Rect(0.0f, 0.0f, 100.0f, 100.0f);
    SceneObject& object = f.engine.GetScene().CreateObject("Image");
    object.GetTransform().SetParent(&canvasObject.GetTransform());
    object.GetTransform().SetLocalPosition({x, y, 0.0f});
    object.GetTransform().SetLocalScale({size / 100.0f, size / 100.0f, 1.0f});
    return *object.AddComponent<Image>();
}

TEST(CanvasRenderer, APictureTheProgramDrewIsShownWhereverASpriteNamesIt) {
    RenderFixture f;
    f.TopDownCamera();
    // Left half red, right half blue, rows from the top.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool left = x < 2;
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(left ? 255 : 0), 0, static_cast<std::uint8_t>(left ? 0 : 255), 255});
        }
    }
    f.renderer->PutTexture("made/halves", 4, 4, rgba);
    EXPECT_TRUE(f.renderer->HasTexture("made/halves"));
    EXPECT_FALSE(f.renderer->HasTexture("made/other"));
    auto sprite = std::make_unique<Sprite>();
    sprite->texture = "made/halves";
    Image& image = ImageAt(f, 50.0f, 50.0f, 40.0f);
    image.sprite = sprite.get();
    f.Draw();
    EXPECT_TRUE(Near(f.At(40, 50), Pixel{255, 0, 0}));
    EXPECT_TRUE(Near(f.At(60, 50), Pixel{0, 0, 255}));
}

TEST(CanvasRenderer, AHiddenObjectAndWhatLiesBelowItAreNeitherDrawnNorClicked) {
    RenderFixture f;
    f.TopDownCamera();
    Image& image = ImageAt(f, 50.0f, 50.0f, 40.0f);
    image.color = Color(0.0f, 1.0f, 0.0f);
    image.GetSceneObject().AddComponent<Button>();
    SceneObject& child = f.engine.GetScene().CreateObject("Child");
    child.GetTransform().SetParent(&image.GetTransform());
    child.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    child.GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    child.AddComponent<Image>()->color = Color(1.0f, 0.0f, 1.0f);
    f.Draw();
    EXPECT_TRUE(Near(f.At(50, 50), Pixel{255, 0, 255}));
    EXPECT_NE(f.canvases.ButtonAt({50.0f, 50.0f}), nullptr);
    f.canvases.Hide(image.GetSceneObject());
    f.Draw();
    EXPECT_TRUE(Near(f.At(50, 50), Pixel{0, 0, 0})) << "the background";
    EXPECT_EQ(f.canvases.ButtonAt({50.0f, 50.0f}), nullptr);
    f.canvases.ShowAll();
    f.Draw();
    EXPECT_TRUE(Near(f.At(50, 50), Pixel{255, 0, 255}));
}

} // namespace
} // namespace powder
