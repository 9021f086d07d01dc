#include "engine/render/SceneRenderer.h"

#include "engine/render/DebugDraw.h"
#include "engine/render/FontText.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PngFile.h"
#include "engine/render/ScreenIcon.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/RenderFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace powder {
namespace {

using testing::Near;
using testing::Pixel;
using testing::RenderFixture;
using testing::ToPixel;

TEST(SceneRenderer, OrthographicCameraDrawsShapesWhereItsProjectionPutsThem) {
    RenderFixture f;
    Camera& camera = f.TopDownCamera();
    camera.backgroundColor = Color(0.0f, 0.0f, 0.4f);
    f.SunFromAbove();
    const struct {
        Vector3 position;
        Color color;
    } shapes[] = {
        {{-2.5f, 0.0f, 0.0f}, Color::red()},
        {{2.5f, 0.0f, 2.5f}, Color::green()},
        {{1.0f, 0.0f, -3.0f}, Color(1.0f, 1.0f, 0.0f)},
    };
    for (const auto& s : shapes) {
        f.Shape("Cube", s.position, Vector3::one(), s.color);
    }
    f.Draw();
    for (const auto& s : shapes) {
        const Vector3 centre = camera.WorldToScreenPoint(s.position + Vector3(0.0f, 0.5f, 0.0f));
        EXPECT_TRUE(Near(f.AtScreen(centre), ToPixel(s.color))) << "shape at " << s.position.x << ", " << s.position.z;
        // The top face's corner, as the camera maps it, is where the shape ends.
        const Vector3 corner = camera.WorldToScreenPoint(s.position + Vector3(0.5f, 0.5f, 0.5f));
        EXPECT_TRUE(Near(f.AtScreen(corner + Vector3(-1.5f, -1.5f, 0.0f)), ToPixel(s.color)));
        EXPECT_TRUE(Near(f.AtScreen(corner + Vector3(1.5f, 1.5f, 0.0f)), ToPixel(camera.backgroundColor)));
    }
    EXPECT_TRUE(Near(f.At(50, 50), ToPixel(camera.backgroundColor))) << "nothing at the centre";
}

TEST(SceneRenderer, PerspectiveCameraDrawsNearerShapesLarger) {
    RenderFixture f;
    Camera& camera = f.TopDownCamera(false);
    camera.fieldOfView = 60.0f;
    f.SunFromAbove();
    f.Shape("Cube", {-2.0f, 0.0f, 0.0f}, Vector3::one(), Color::red());
    f.Shape("Cube", {2.0f, 5.0f, 0.0f}, Vector3::one(), Color::green());
    f.Draw();
    float widths[2] = {};
    int index = 0;
    for (const Vector3 top : {Vector3(-2.0f, 0.5f, 0.0f), Vector3(2.0f, 5.5f, 0.0f)}) {
        const Color color = index == 0 ? Color::red() : Color::green();
        const Vector3 left = camera.WorldToScreenPoint(top + Vector3(-0.5f, 0.0f, 0.0f));
        const Vector3 right = camera.WorldToScreenPoint(top + Vector3(0.5f, 0.0f, 0.0f));
        EXPECT_TRUE(Near(f.AtScreen((left + right) * 0.5f), ToPixel(color)));
        EXPECT_TRUE(Near(f.AtScreen(left + Vector3(1.5f, 0.0f, 0.0f)), ToPixel(color)));
        EXPECT_TRUE(Near(f.AtScreen(right + Vector3(-1.5f, 0.0f, 0.0f)), ToPixel(color)));
        EXPECT_TRUE(Near(f.AtScreen(right + Vector3(1.5f, 0.0f, 0.0f)), Pixel{0, 0, 0}));
        widths[index++] = right.x - left.x;
    }
    EXPECT_NEAR(widths[1] / widths[0], 9.5f / 4.5f, 0.01f) << "the top faces lie 9.5 and 4.5 below the camera";
}

TEST(SceneRenderer, LightAndAmbientShadeSurfacesByHowSquarelyTheyFaceTheLight) {
    const struct {
        float pitch;
        float intensity;
        Color ambient;
    } cases[] = {
        {90.0f, 1.0f, Color::black()},
        {30.0f, 1.0f, Color::black()},
        {60.0f, 0.5f, Color(0.2f, 0.1f, 0.0f)},
        {-90.0f, 1.0f, Color(0.3f, 0.3f, 0.3f)},
    };
    for (const auto& c : cases) {
        RenderFixture f;
        f.TopDownCamera();
        Light& light = f.SunFromAbove(c.intensity);
        light.GetTransform().SetEulerAngles({c.pitch, 0.0f, 0.0f});
        RenderSettings::ambientLight = c.ambient;
        const Color albedo(0.8f, 0.6f, 0.4f);
        f.Shape("Plane", Vector3::zero(), Vector3::one(), albedo);
        f.Draw();
        const float facing = std::max(std::sin(c.pitch * Mathf::Deg2Rad), 0.0f) * c.intensity;
        const Color expected = albedo * Color(c.ambient.r + facing, c.ambient.g + facing, c.ambient.b + facing);
        EXPECT_TRUE(Near(f.At(50, 50), ToPixel(expected))) << "pitch " << c.pitch;
    }
}

TEST(SceneRenderer, FadedRenderersBlendWithWhatLiesBehind) {
    for (const float alpha : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        RenderFixture f;
        f.TopDownCamera();
        f.SunFromAbove();
        f.Shape("Plane", Vector3::zero(), Vector3::one(), Color::blue());
        f.Shape("Cube", Vector3(0.0f, 1.0f, 0.0f), Vector3::one(), Color(1.0f, 0.0f, 0.0f, alpha));
        f.Draw();
        EXPECT_TRUE(Near(f.At(50, 50), ToPixel(Color(alpha, 0.0f, 1.0f - alpha)))) << "alpha " << alpha;
        EXPECT_TRUE(Near(f.At(10, 10), ToPixel(Color::blue()))) << "beside the faded cube";
    }
}

TEST(SceneRenderer, FadedRenderersDrawFarthestFirst) {
    RenderFixture f;
    f.TopDownCamera();
    f.SunFromAbove();
    // Added near first: drawn in that order, the far one would cover the near one.
    f.Shape("Cube", Vector3(0.0f, 2.0f, 0.0f), Vector3::one(), Color(1.0f, 0.0f, 0.0f, 0.5f));
    f.Shape("Cube", Vector3(0.0f, 0.0f, 0.0f), Vector3::one(), Color(0.0f, 1.0f, 0.0f, 0.5f));
    f.Draw();
    EXPECT_TRUE(Near(f.At(50, 50), ToPixel(Color(0.5f, 0.25f, 0.0f))));
}

TEST(SceneRenderer, TranslucentMeshesOfDifferentKindsDrawFarthestFirstAcrossKinds) {
    // Two kinds of mesh, each the nearer one in one case: whichever order the kinds' batches come in, the far
    // one must be drawn first. Opaque spheres lie under both, as grains under a roof do.
    const struct {
        const char* farKind;
        const char* nearKind;
    } cases[] = {{"Cube", "Cylinder"}, {"Cylinder", "Cube"}};
    for (const auto& c : cases) {
        RenderFixture f;
        f.TopDownCamera();
        f.SunFromAbove();
        f.Shape("Plane", Vector3::zero(), Vector3::one(), Color::blue());
        f.Shape("Sphere", Vector3(-1.45f, 0.4f, 0.05f), Vector3::one() * 0.8f, Color::white());
        f.Shape(c.farKind, Vector3(0.0f, 1.0f, 0.0f), Vector3(4.0f, 0.2f, 1.0f), Color(0.0f, 1.0f, 0.0f, 0.5f));
        f.Shape(c.nearKind, Vector3(0.0f, 2.0f, 0.0f), Vector3(4.0f, 0.2f, 1.0f), Color(1.0f, 0.0f, 0.0f, 0.5f));
        f.Draw();
        // Red over (green over blue).
        EXPECT_TRUE(Near(f.At(50, 50), ToPixel(Color(0.5f, 0.25f, 0.25f)))) << c.farKind << " far";
        // Over the white grain: red over (green over white).
        EXPECT_TRUE(Near(f.At(35, 49), ToPixel(Color(0.75f, 0.5f, 0.25f)), 5)) << c.farKind << " far, over a grain";
    }
}

/// A picture, red on its left half and green on its right, in a folder used as the assets folder.
struct TextureFolder {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("powder-render-texture-" + std::to_string(getpid()));

    TextureFolder() {
        std::filesystem::create_directories(root);
        constexpr int size = 64;
        std::vector<std::uint8_t> rgba(size * size * 4);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                std::uint8_t* p = &rgba[(y * size + x) * 4];
                p[0] = x < size / 2 ? 255 : 0;
                p[1] = x < size / 2 ? 0 : 255;
                p[2] = 0;
                p[3] = 255;
            }
        }
        EXPECT_EQ(WritePng(root / "halves.png", size, size, rgba), "");
    }
    ~TextureFolder() { std::filesystem::remove_all(root); }
};

TEST(SceneRenderer, TextureOffsetAndScaleChooseThePartOfTheTextureShown) {
    TextureFolder folder;
    const struct {
        Vector2 scale;
        Vector2 offset;
        Color left;
        Color right;
    } cases[] = {
        {{1.0f, 1.0f}, {0.0f, 0.0f}, Color::red(), Color::green()},
        {{0.5f, 1.0f}, {0.0f, 0.0f}, Color::red(), Color::red()},
        {{0.5f, 1.0f}, {0.5f, 0.0f}, Color::green(), Color::green()},
        {{1.0f, 1.0f}, {0.5f, 0.0f}, Color::green(), Color::red()},
        {{-1.0f, 1.0f}, {0.0f, 0.0f}, Color::green(), Color::red()},
    };
    for (const auto& c : cases) {
        RenderFixture f;
        f.renderer->SetAssetsRoot(folder.root);
        f.TopDownCamera();
        f.SunFromAbove();
        MeshRenderer& plane = f.Shape("Plane", Vector3::zero(), Vector3::one(), Color::white());
        plane.material().mainTexture = "halves.png";
        plane.material().mainTextureScale = c.scale;
        plane.material().mainTextureOffset = c.offset;
        f.Draw();
        EXPECT_TRUE(Near(f.At(25, 50), ToPixel(c.left))) << "scale " << c.scale.x << " offset " << c.offset.x;
        EXPECT_TRUE(Near(f.At(75, 50), ToPixel(c.right))) << "scale " << c.scale.x << " offset " << c.offset.x;
    }
}

TEST(SceneRenderer, ParticlesFaceTheCameraInTheirColourOverLifetime) {
    RenderFixture f;
    f.TopDownCamera();
    SceneObject& object = f.engine.GetScene().CreateObject("Sparks");
    ParticleSystem& system = *object.AddComponent<ParticleSystem>();
    system.emission.enabled = false;
    system.shape.enabled = false;
    system.main.startSpeed = 0.0f;
    system.main.startLifetime = 1.0f;
    system.main.startSize = 3.0f;
    Gradient gradient;
    gradient.SetKeys({{Color::red(), 0.0f}, {Color::blue(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    system.colorOverLifetime.enabled = true;
    system.colorOverLifetime.color = ParticleSystem::MinMaxGradient(gradient);
    system.Clear();
    system.Emit(1);
    f.Draw();
    EXPECT_TRUE(Near(f.At(50, 50), ToPixel(Color::red()))) << "at birth";
    EXPECT_TRUE(Near(f.At(5, 5), Pixel{0, 0, 0})) << "outside the particle";
    // Two frames: the clock cuts a single frame to a third of a second.
    f.Frame(0.25f);
    f.Frame(0.25f);
    EXPECT_TRUE(Near(f.At(50, 50), ToPixel(Color(0.5f, 0.0f, 0.5f)), 6)) << "half way through its life";
}

TEST(SceneRenderer, CanvasImagesCoverTheirRectangleOverTheWorld) {
    RenderFixture f(100, 200);
    f.TopDownCamera();
    f.SunFromAbove();
    f.Shape("Plane", Vector3::zero(), Vector3::one() * 10.0f, Color::white());
    SceneObject& canvasObject = f.engine.GetScene().CreateObject("Canvas");
    Canvas& canvas = *canvasObject.AddComponent<Canvas>();
    canvas.rect = Rect(0.0f, 0.0f, 1000.0f, 2000.0f);
    SceneObject& button = f.engine.GetScene().CreateObject("Button");
    button.GetTransform().SetParent(&canvasObject.GetTransform());
    // 100 by 100 canvas units centred at (250, 1500): pixels 20 to 30 across, 40 to 60 from the top.
    button.GetTransform().SetLocalPosition({250.0f, 1500.0f, 0.0f});
    button.GetTransform().SetLocalScale({1.0f, 2.0f, 1.0f});
    Image& image = *button.AddComponent<Image>();
    image.color = Color(0.0f, 0.0f, 1.0f, 0.5f);
    f.Draw();
    EXPECT_TRUE(Near(f.At(25, 50), ToPixel(Color(0.5f, 0.5f, 1.0f)))) << "half see-through blue over white";
    EXPECT_TRUE(Near(f.At(21, 41), ToPixel(Color(0.5f, 0.5f, 1.0f))));
    EXPECT_TRUE(Near(f.At(31, 50), Pixel{255, 255, 255})) << "right of it";
    EXPECT_TRUE(Near(f.At(25, 61), Pixel{255, 255, 255})) << "below it";
    image.SetEnabled(false);
    f.Draw();
    EXPECT_TRUE(Near(f.At(25, 50), Pixel{255, 255, 255})) << "a disabled image is not drawn";
}

TEST(SceneRenderer, DebugLinesShowWhenAsked) {
    RenderFixture f;
    f.TopDownCamera();
    DebugDraw::Clear();
    DebugDraw::DrawLine({-5.0f, 0.0f, 0.05f}, {5.0f, 0.0f, 0.05f}, Color::green(), 10.0f);
    f.Draw();
    EXPECT_TRUE(Near(f.At(50, 49), Pixel{0, 0, 0})) << "hidden unless asked for";
    f.renderer->debugLines = true;
    f.Draw();
    EXPECT_TRUE(Near(f.At(50, 49), ToPixel(Color::green())));
    EXPECT_TRUE(Near(f.At(50, 40), Pixel{0, 0, 0}));
    DebugDraw::Clear();
}

TEST(SceneRenderer, FogFadesSurfacesToTheFogColourWithDistance) {
    const struct {
        bool on;
        float depth;
        float fogAmount;
    } cases[] = {{false, 10.0f, 0.0f}, {true, 10.0f, 0.5f}, {true, 5.0f, 0.0f}, {true, 16.0f, 1.0f}};
    for (const auto& c : cases) {
        RenderFixture f;
        f.TopDownCamera(true, c.depth);
        f.SunFromAbove();
        RenderSettings::fog = c.on;
        const Color savedColor = RenderSettings::fogColor;
        const float savedStart = RenderSettings::fogStartDistance;
        const float savedEnd = RenderSettings::fogEndDistance;
        RenderSettings::fogColor = Color::white();
        RenderSettings::fogStartDistance = 5.0f;
        RenderSettings::fogEndDistance = 15.0f;
        f.Shape("Plane", Vector3::zero(), Vector3::one(), Color::red());
        f.Draw();
        EXPECT_TRUE(Near(f.At(50, 50), ToPixel(Color::Lerp(Color::red(), Color::white(), c.fogAmount))))
            << "fog " << c.on << " at " << c.depth;
        RenderSettings::fogColor = savedColor;
        RenderSettings::fogStartDistance = savedStart;
        RenderSettings::fogEndDistance = savedEnd;
    }
}

TEST(SceneRenderer, EveryPrimitiveAndAMeshBuiltInCodeIsDrawn) {
    for (const char* name : {"Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad"}) {
        RenderFixture f;
        f.TopDownCamera();
        f.SunFromAbove();
        MeshRenderer& shape = f.Shape(name, Vector3::zero(), Vector3::one(), Color::green());
        if (std::string(name) == "Quad") {
            // The quad faces -Z: turned to face the camera above.
            shape.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
        }
        f.Draw();
        EXPECT_GT(f.At(50, 50).g, 100) << name;
    }
    RenderFixture f;
    f.TopDownCamera();
    f.SunFromAbove();
    MeshRenderer& built = f.Shape("", Vector3::zero(), Vector3::one(), Color::white());
    // One triangle, no normals of its own, with vertex colours; wound clockwise seen from above.
    Mesh& mesh = built.GetSceneObject().GetComponent<MeshFilter>()->mesh();
    mesh.vertices = {{-4.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 4.0f}, {4.0f, 0.0f, -4.0f}};
    mesh.colors = {Color::red(), Color::red(), Color::red()};
    mesh.triangles = {0, 1, 2};
    f.Draw();
    EXPECT_TRUE(Near(f.At(50, 60), ToPixel(Color::red())));
    mesh.colors = {Color::blue(), Color::blue(), Color::blue()};
    f.Draw();
    EXPECT_TRUE(Near(f.At(50, 60), ToPixel(Color::blue()))) << "an edited mesh is uploaded again";
}

/// Pixels within a rectangle (x from the left, y from the top, end excluded) that are brighter than `level` in
/// every channel.
int BrightPixels(const RenderFixture& f, int x0, int y0, int x1, int y1, int level = 128) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Pixel p = f.At(x, y);
            count += p.r > level && p.g > level && p.b > level ? 1 : 0;
        }
    }
    return count;
}

TEST(SceneRenderer, LabelTextIsDrawnWhereTheLabelIsInItsColour) {
    FontText font;
    ASSERT_TRUE(font.Ok()) << font.Error();
    RenderFixture f(200, 100);
    f.renderer->SetTextRasterizer(&font);
    f.TopDownCamera();
    SceneObject& canvasObject = f.engine.GetScene().CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>()->rect = Rect(0.0f, 0.0f, 200.0f, 100.0f);
    SceneObject& labelObject = f.engine.GetScene().CreateObject("Label");
    labelObject.GetTransform().SetParent(&canvasObject.GetTransform());
    labelObject.GetTransform().SetLocalPosition({50.0f, 75.0f, 0.0f});
    Text& label = *labelObject.AddComponent<Text>();
    label.text = "Level 1";
    label.fontSize = 20;
    f.Draw();
    // Centred at (50, 25) from the top: ink within the label's box, none elsewhere.
    const int ink = BrightPixels(f, 10, 10, 90, 40);
    EXPECT_GT(ink, 40) << "the text's strokes";
    EXPECT_LT(ink, 80 * 30 / 2) << "strokes, not a filled box";
    EXPECT_EQ(BrightPixels(f, 0, 50, 200, 100), 0) << "nothing below";
    EXPECT_EQ(BrightPixels(f, 100, 0, 200, 50), 0) << "nothing to the right";

    label.text = "Level 12";
    f.Draw();
    EXPECT_GT(BrightPixels(f, 10, 10, 90, 40), ink) << "a longer text has more ink";

    label.color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    f.Draw();
    EXPECT_EQ(BrightPixels(f, 10, 10, 90, 40), 0) << "red text has no white pixels";
    int red = 0;
    for (int y = 10; y < 40; ++y) {
        for (int x = 10; x < 90; ++x) {
            red += f.At(x, y).r > 200 && f.At(x, y).g < 30 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 40);

    label.SetEnabled(false);
    f.Draw();
    EXPECT_EQ(BrightPixels(f, 10, 10, 90, 40, 60), 0) << "a label switched off shows nothing";
}

TEST(SceneRenderer, LabelAlphaFadesItsText) {
    FontText font;
    ASSERT_TRUE(font.Ok()) << font.Error();
    int brightest[3] = {};
    const float alphas[3] = {1.0f, 0.5f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        RenderFixture f(200, 100);
        f.renderer->SetTextRasterizer(&font);
        f.TopDownCamera();
        SceneObject& canvasObject = f.engine.GetScene().CreateObject("Canvas");
        canvasObject.AddComponent<Canvas>()->rect = Rect(0.0f, 0.0f, 200.0f, 100.0f);
        SceneObject& labelObject = f.engine.GetScene().CreateObject("Label");
        labelObject.GetTransform().SetParent(&canvasObject.GetTransform());
        labelObject.GetTransform().SetLocalPosition({100.0f, 50.0f, 0.0f});
        Text& label = *labelObject.AddComponent<Text>();
        label.text = "Try again";
        label.fontSize = 30;
        label.color = Color(1.0f, 1.0f, 1.0f, alphas[i]);
        f.Draw();
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                brightest[i] = std::max(brightest[i], f.At(x, y).g);
            }
        }
    }
    EXPECT_GT(brightest[0], 240);
    EXPECT_NEAR(brightest[1], 128, 8) << "half faded over black";
    EXPECT_EQ(brightest[2], 0);
}

TEST(SceneRenderer, WorldLabelIsDrawnAtItsTransform) {
    FontText font;
    ASSERT_TRUE(font.Ok()) << font.Error();
    RenderFixture f;
    f.renderer->SetTextRasterizer(&font);
    f.TopDownCamera();
    SceneObject& object = f.engine.GetScene().CreateObject("Caption");
    object.GetTransform().SetPosition({2.5f, 0.0f, 2.5f});
    // Turned as the camera is, so that it reads from above.
    object.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    TextMesh& caption = *object.AddComponent<TextMesh>();
    caption.text = "GO";
    caption.fontSize = 100;
    caption.characterSize = 1.5f;
    f.Draw();
    // At (75, 25) from the top, 1.5 units (15 pixels) high.
    EXPECT_GT(BrightPixels(f, 60, 15, 90, 35), 20);
    EXPECT_EQ(BrightPixels(f, 0, 0, 50, 100), 0) << "nothing on the left half";
    EXPECT_EQ(BrightPixels(f, 0, 50, 100, 100), 0) << "nothing on the lower half";
}

} // namespace
} // namespace powder

namespace powder {
namespace {

TEST(SceneRenderer, ModelPartsCastShadowsAlongTheLightDarkeningTheGroundOnce) {
    RenderFixture f;
    f.TopDownCamera();
    // A light from above and from the left (-X): shadows fall towards +X.
    SceneObject& sun = f.engine.GetScene().CreateObject("Sun");
    sun.GetTransform().SetRotation(Quaternion::LookRotation(Vector3(1.0f, -1.0f, 0.0f).normalized()));
    sun.AddComponent<Light>();
    RenderSettings::ambientLight = Color(1.0f, 1.0f, 1.0f);
    RenderSettings::shadows = true;
    RenderSettings::shadowColor = Color(0.5f, 0.5f, 0.5f);
    RenderSettings::shadowPlaneY = 0.01f;
    f.Shape("Plane", Vector3::zero(), Vector3::one(), Color::white()).material().shader = "Unlit";
    // Two blocks 1 above the ground, whose shadows land 1 to the right and overlap between them.
    for (const float z : {-0.4f, 0.4f}) {
        SceneObject& object = f.engine.GetScene().CreateObject("Block");
        object.GetTransform().SetPosition(Vector3(-2.0f, 1.0f, z));
        ModelRenderer& model = *object.AddComponent<ModelRenderer>();
        model.Add(std::shared_ptr<const Mesh>(Mesh::Primitive("Cube"), [](const Mesh*) {}), Color::red());
    }
    f.Draw();
    RenderSettings::shadows = false;
    // At 10 pixels a unit: the blocks at x -2 (pixel 30), their shadows at x -1 (pixel 40).
    EXPECT_TRUE(Near(f.At(40, 50), ToPixel(Color(0.5f, 0.5f, 0.5f)))) << "in the shadows' overlap, darkened once";
    EXPECT_TRUE(Near(f.At(40, 45), ToPixel(Color(0.5f, 0.5f, 0.5f)))) << "in one shadow";
    EXPECT_TRUE(Near(f.At(60, 50), ToPixel(Color::white()))) << "beyond the shadows";
    EXPECT_GT(f.At(30, 45).r, 200) << "the block itself";
    EXPECT_LT(f.At(30, 45).g, 60);
}

TEST(SceneRenderer, NothingOfTheWorldShowsBeyondThePlayAreaAndScreenIconsShowOverTheFrame) {
    RenderFixture f;
    Camera& camera = f.TopDownCamera();
    camera.backgroundColor = Color(0.0f, 0.0f, 0.4f);
    f.SunFromAbove();
    // At 10 pixels a unit, the play area is the middle 40 by 40 pixels.
    RenderSettings::playArea = Rect(-2.0f, -2.0f, 4.0f, 4.0f);
    RenderSettings::frameColor = Color(0.2f, 0.2f, 0.2f);
    f.Shape("Cube", Vector3::zero(), Vector3::one(), Color::green());
    // Where a band above the field would show level objects (grains, a ferry) under the interface.
    f.Shape("Cube", Vector3(0.0f, 0.0f, 3.5f), Vector3::one(), Color::red());
    f.Shape("Cube", Vector3(-3.5f, 0.0f, 0.0f), Vector3::one(), Color::red());
    SceneObject& iconObject = f.engine.GetScene().CreateObject("Icon");
    ScreenIcon& icon = *iconObject.AddComponent<ScreenIcon>();
    icon.position = Vector2(0.9f, 0.9f);
    icon.size = Vector2(0.1f, 0.1f);
    icon.color = Color(1.0f, 1.0f, 0.0f);
    f.Draw();
    RenderSettings::playArea = Rect();
    EXPECT_TRUE(Near(f.At(50, 50), ToPixel(Color::green()))) << "inside the play area";
    EXPECT_TRUE(Near(f.At(50, 15), ToPixel(Color(0.2f, 0.2f, 0.2f)))) << "the object above the field is covered";
    EXPECT_TRUE(Near(f.At(15, 50), ToPixel(Color(0.2f, 0.2f, 0.2f)))) << "the object left of the field is covered";
    EXPECT_TRUE(Near(f.At(90, 50), ToPixel(Color(0.2f, 0.2f, 0.2f)))) << "the background beyond is covered too";
    EXPECT_TRUE(Near(f.At(90, 10), ToPixel(Color(1.0f, 1.0f, 0.0f)))) << "the icon, over the frame";
}

TEST(SceneRenderer, ATranslucentRoofOverAGrainIsDrawnOverIt) {
    RenderFixture f;
    f.TopDownCamera();
    f.SunFromAbove();
    RenderSettings::ambientLight = Color(0.5f, 0.5f, 0.5f);
    MeshRenderer& grain = f.Shape("Sphere", Vector3::zero(), Vector3::one() * 2.0f, Color::green());
    grain.material().shader = "Grain";
    MeshRenderer& roof =
        f.Shape("Cube", Vector3(0.0f, 2.0f, 0.0f), Vector3(4.0f, 0.1f, 4.0f), Color(1.0f, 0.0f, 0.0f, 0.6f));
    roof.material().shader = "Unlit";
    f.Draw();
    // Seen through the roof: mostly the roof's red, a little of the grain's green.
    const testing::Pixel seen = f.At(50, 50);
    EXPECT_GT(seen.r, 120) << seen;
    EXPECT_GT(seen.g, 10) << "the grain shows through: " << seen;
    EXPECT_GT(seen.r, seen.g) << seen;
    // Beside the grain, the roof over the background alone.
    const testing::Pixel beside = f.At(65, 50);
    EXPECT_GT(beside.r, 120) << beside;
    EXPECT_LT(beside.g, 5) << beside;
}

} // namespace
} // namespace powder
