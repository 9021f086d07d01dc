#pragma once

#include "engine/assets/AssetDatabase.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessGl.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/CanvasRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace powder::testing {

/// An 8-bit pixel read back from a picture.
struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;

    friend std::ostream& operator<<(std::ostream& out, Pixel p) {
        return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
    }
};

inline Pixel ToPixel(Color c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}

inline ::testing::AssertionResult Near(Pixel actual, Pixel expected, int tolerance = 3) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel " << actual << " is not within " << tolerance << " of " << expected;
}

/// A headless context, an engine and a renderer drawing into a small picture. Render settings are reset to a
/// known state (no ambient, no fog) and put back afterwards.
struct RenderFixture {
    HeadlessGl gl;
    Engine engine;
    Engine::Scope use{engine};
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<SceneRenderer> renderer;
    CanvasRenderer canvases;
    std::vector<std::uint8_t> pixels;
    Color savedAmbient = RenderSettings::ambientLight;
    bool savedFog = RenderSettings::fog;

    explicit RenderFixture(int width = 100, int height = 100) {
        if (!gl.Ok()) {
            ADD_FAILURE() << "no headless OpenGL: " << gl.Error();
            return;
        }
        target = std::make_unique<OffscreenTarget>(width, height);
        renderer = std::make_unique<SceneRenderer>();
        renderer->AddPass(canvases);
        renderer->SetAssetsRoot(engine.Assets().Root());
        renderer->SetTarget(width, height, target->Framebuffer());
        engine.AddSystem(*renderer);
        RenderSettings::ambientLight = Color::black();
        RenderSettings::fog = false;
    }
    ~RenderFixture() {
        if (renderer) {
            engine.RemoveSystem(*renderer);
        }
        RenderSettings::ambientLight = savedAmbient;
        RenderSettings::fog = savedFog;
    }

    /// A camera `height` above the origin looking straight down, world +Z at the top of the picture.
    Camera& TopDownCamera(bool orthographic = true, float height = 10.0f) {
        Camera& camera = Camera::CreateTopDown(engine.GetScene(), height);
        camera.orthographic = orthographic;
        camera.orthographicSize = 5.0f;
        camera.backgroundColor = Color::black();
        return camera;
    }
    /// A white directional light shining straight down, so that upward faces show their colour exactly.
    Light& SunFromAbove(float intensity = 1.0f) {
        SceneObject& object = engine.GetScene().CreateObject("Sun");
        object.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
        Light& light = *object.AddComponent<Light>();
        light.intensity = intensity;
        return light;
    }
    MeshRenderer& Shape(const char* primitive, Vector3 position, Vector3 scale, Color color) {
        SceneObject& object = engine.GetScene().CreateObject(primitive);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(scale);
        object.AddComponent<MeshFilter>()->primitive = primitive;
        MeshRenderer& renderer = *object.AddComponent<MeshRenderer>();
        renderer.material().color = color;
        return renderer;
    }

    /// Draws the scene as it stands and keeps the picture.
    void Draw() {
        renderer->Render();
        pixels = target->ReadPixels();
    }
    /// Runs a frame (which draws) and keeps the picture.
    void Frame(float dt = 1.0f / 60.0f) {
        engine.RunFrame(dt);
        pixels = target->ReadPixels();
    }
    /// The pixel `x` from the left and `y` from the top.
    Pixel At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * target->Width() + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    /// The pixel under a screen point of the camera (pixels from the lower left).
    Pixel AtScreen(Vector3 screen) const {
        return At(static_cast<int>(std::floor(screen.x)),
                  target->Height() - 1 - static_cast<int>(std::floor(screen.y)));
    }
};

} // namespace powder::testing
