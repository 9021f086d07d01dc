#include "engine/assets/AssetDatabase.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace powder {
namespace {

class UiTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before a load, since the data files name their components by type, such as
        // "Canvas". It is called again for each test.
        RegisterEngineTypes();
        // The process id keeps test runs that go on at the same time out of each other's folders.
        root = std::filesystem::temp_directory_path() / ("powder-ui-types-" + std::to_string(::getpid()));
        // Clears what an interrupted earlier run with the same process id may have left, so that
        // old files cannot be loaded by mistake.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        engine.SetAssetsRoot(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a load reads it. The folder named by the path must already exist; here only the root
    // does.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

    Engine engine;
    Engine::Scope use{engine};
    std::filesystem::path root;
};

TEST_F(UiTypesTest, CameraAndInterfacePiecesLoadFromDataFiles) {
    // Written separately because the Image in the scene refers to it by file name. The texture it
    // names is not created here, and the test checks only that its path is kept as text.
    Write("button.json", R"({"format": 1, "kind": "asset", "type": "Sprite",
                             "fields": {"texture": "ui/button.png", "rect": {"width": 64, "height": 32}}})");
    Write("scene.json", R"({"format": 1, "kind": "scene", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 20, 0], "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "fields": {"orthographicSize": 8, "backgroundColor": "#000000FF",
                                                      "pixelWidth": 800, "pixelHeight": 600}}]},
        {"name": "Canvas", "scale": [0.5, 0.5, 1], "components": [
            {"type": "Canvas", "fields": {"renderMode": 2, "rect": {"width": 400, "height": 300}}}],
         "children": [
            {"name": "Play", "components": [{"type": "Image", "fields": {"sprite": {"asset": "button.json"}}},
                                            {"type": "Button", "fields": {"interactable": false}}]},
            {"name": "Sound", "components": [{"type": "Toggle", "fields": {"isOn": false}}]}]},
        {"name": "Grain", "components": [{"type": "SpriteRenderer", "fields": {"color": "#FF0000FF",
                                                                              "sortingOrder": 3}}]}
    ]})");
    auto loaded = engine.Assets().LoadScene("scene.json");
    // Stops the test with the loader's message, since the lookups below would otherwise
    // dereference objects that were never created.
    ASSERT_TRUE(loaded) << loaded.Error().Message();

    // Found through the "MainCamera" tag in the file, not through the object's name.
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 8);
    EXPECT_FLOAT_EQ(camera->Aspect(), 800.0f / 600.0f);
    EXPECT_EQ(camera->backgroundColor, Color::black());
    // The 90 degree turn about x in the file tips the forward axis from +z down to -y.
    EXPECT_EQ(camera->GetTransform().Forward(), Vector3::down());

    auto* canvas = engine.GetScene().Find("Canvas")->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    // The file stores the enumerator as its number, 2, so renumbering the enum would change what
    // existing data means.
    EXPECT_EQ(canvas->renderMode, Canvas::RenderMode::WorldSpace);
    // The file gives only a width and a height; x and y keep their default of 0.
    EXPECT_EQ(canvas->rect, Rect(0, 0, 400, 300));
    EXPECT_EQ(canvas->LocalScale(), Vector3(0.5f, 0.5f, 1));

    auto* image = engine.GetScene().Find("Play")->GetComponent<Image>();
    // Proves that the reference to button.json was resolved to a loaded Sprite before its fields
    // are read through it.
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->texture, "ui/button.png");
    EXPECT_FLOAT_EQ(image->sprite->rect.width, 64);
    EXPECT_FALSE(engine.GetScene().Find("Play")->GetComponent<Button>()->interactable);
    EXPECT_FALSE(engine.GetScene().Find("Sound")->GetComponent<Toggle>()->IsOn());
    auto* sprite = engine.GetScene().Find("Grain")->GetComponent<SpriteRenderer>();
    // "#FF0000FF" reads as red, green, blue, then alpha, so this is fully opaque red.
    EXPECT_EQ(sprite->color, Color::red());
    EXPECT_EQ(sprite->sortingOrder, 3);
}

TEST_F(UiTypesTest, TextLabelsLoadWithTheirDefaultsAndSwitchOffWithoutLosingTheirText) {
    // The enabled flag stands beside the fields, not among them. The colour is given here as four
    // numbers instead of a hex string, and the components of "Empty" have no fields at all.
    Write("labels.json", R"({"format": 1, "kind": "scene", "objects": [
        {"name": "Title", "components": [{"type": "Text", "enabled": false, "fields": {
            "text": "Level 3", "color": [1, 0.5, 0, 0.25], "fontSize": 48, "alignment": 0}}]},
        {"name": "Sign", "components": [{"type": "TextMesh", "fields": {"text": "Exit", "characterSize": 0.5}}]},
        {"name": "Empty", "components": [{"type": "Text"}, {"type": "TextMesh"}]}
    ]})");
    auto loaded = engine.Assets().LoadScene("labels.json");
    ASSERT_TRUE(loaded) << loaded.Error().Message();

    auto* title = engine.GetScene().Find("Title")->GetComponent<Text>();
    EXPECT_EQ(title->text, "Level 3");
    EXPECT_EQ(title->color, Color(1, 0.5f, 0, 0.25f));
    EXPECT_EQ(title->fontSize, 48);
    EXPECT_EQ(title->alignment, Text::Alignment::Left);
    EXPECT_FALSE(title->Enabled());
    title->SetEnabled(true);
    // Needs both the component enabled and its object active, so it also shows that only the
    // component was off.
    EXPECT_TRUE(title->IsActiveAndEnabled());

    auto* sign = engine.GetScene().Find("Sign")->GetComponent<TextMesh>();
    EXPECT_EQ(sign->text, "Exit");
    EXPECT_FLOAT_EQ(sign->characterSize, 0.5f);
    sign->SetEnabled(false);
    EXPECT_EQ(sign->text, "Exit");

    const SceneObject& empty = *engine.GetScene().Find("Empty");
    // From here on the values come from the types' own defaults, since the file gives none.
    // Changing a default breaks these checks and also alters scene files that leave the field out.
    EXPECT_EQ(empty.GetComponent<Text>()->text, "");
    EXPECT_EQ(empty.GetComponent<Text>()->color, Color::white());
    EXPECT_EQ(empty.GetComponent<Text>()->fontSize, 14);
    EXPECT_EQ(empty.GetComponent<Text>()->alignment, Text::Alignment::Center);
    EXPECT_EQ(empty.GetComponent<TextMesh>()->color, Color::white());
    EXPECT_FLOAT_EQ(empty.GetComponent<TextMesh>()->characterSize, 1.0f);
    EXPECT_EQ(empty.GetComponent<TextMesh>()->alignment, TextMesh::Alignment::Center);
}

TEST_F(UiTypesTest, CopiesOfInterfacePiecesKeepTheirValues) {
    SceneObject& original = engine.GetScene().CreateObject("switch");
    auto* toggle = original.AddComponent<Toggle>();
    // Set to off because a new Toggle starts on; a copy that lost the value would show up as on.
    toggle->SetIsOnWithoutNotify(false);
    auto* camera = original.AddComponent<Camera>();
    // The aspect and the toggle's state are set through methods rather than plain members, and the
    // copy must carry them as well.
    camera->SetAspect(1.5f);
    camera->orthographic = false;
    SceneObject& copy = engine.Instantiate(original);
    EXPECT_FALSE(copy.GetComponent<Toggle>()->IsOn());
    EXPECT_FLOAT_EQ(copy.GetComponent<Camera>()->Aspect(), 1.5f);
    EXPECT_FALSE(copy.GetComponent<Camera>()->orthographic);
}

} // namespace
} // namespace powder
