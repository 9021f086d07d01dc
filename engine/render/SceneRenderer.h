#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/RenderStats.h"
#include "engine/render/TextureSource.h"
#include "engine/scene/SceneHost.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace powder {

class Camera;
class Scene;
class SceneRenderer;
class TextRasterizer;

/// Something drawn after the cameras, over the world: the user interface draws itself this way.
class RenderPass {
public:
    virtual ~RenderPass() = default;
    /// Draws with the renderer's flat drawing calls (between its Begin2D and End2D).
    virtual void Draw(SceneRenderer& renderer, Scene& scene) = 0;
};

/// Draws the running scene with OpenGL 3.3 core, keeping to what OpenGL ES 3.0 also has.
///
/// At the render point of every frame, each active and enabled camera (in increasing depth) runs its pre-render
/// hooks, draws and runs its post-render hooks; then the user-interface canvases are drawn over everything. A
/// camera draws, in this order: mesh renderers lit by the first directional light and the ambient light (opaque
/// ones, then faded ones far to near), sprites, particles as camera-facing quads, and the debug lines when
/// `debugLines` is set. Renderers that share a mesh and material kind (texture, blending, mirroring) are drawn by
/// one instanced call, whatever their colours, texture offsets and scales.
///
/// Each camera's drawing is gathered into a `DrawList` without GL (`DrawListBuilder`), then drawn by the GL layer
/// (`GlDevice`); the passes follow, then the `overlay` (`DiagnosticsOverlay`).
///
/// Needs a current OpenGL context with its entry points reachable through libepoxy, which must outlive the
/// renderer. Main thread only.
class SceneRenderer final : public EngineSystem {
public:
    SceneRenderer();
    ~SceneRenderer() override;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// The framebuffer drawn into and its size in pixels; cameras take the size as theirs.
    void SetTarget(int width, int height, unsigned framebuffer = 0);
    int Width() const;
    int Height() const;
    /// Sets the text of labels; null leaves labels out. Not owned; must outlive the renderer or be reset.
    void SetTextRasterizer(TextRasterizer* rasterizer);
    /// Whether labels are drawn: a text rasteriser is set.
    bool DrawsText() const;

    /// Where textures named by materials and sprites are read from.
    void SetAssetsRoot(const std::filesystem::path& root);
    /// Passes run after the cameras, in the order added. Not owned.
    void AddPass(RenderPass& pass);
    void RemovePass(RenderPass& pass);

    /// Draws the running scene now (what the render point of the frame does).
    void Render() override;
    void RenderScene(Scene& scene);

    /// Flat drawing in target pixels from the lower left, for passes.
    void Begin2D();
    void DrawQuad2D(Rect rect, Rect uv, unsigned texture, Color color);
    void End2D();
    /// A texture under the assets folder (plain white when it cannot be read, said once in the log), or one
    /// given by `PutTexture`.
    TextureView LoadTexture(const std::string& path);
    /// Makes `name` stand for a picture the program drew (RGBA, rows from the top) wherever a texture is named:
    /// a sprite's or a material's. A second call replaces it.
    void PutTexture(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba);
    bool HasTexture(const std::string& name) const;
    TextureView White() const;
    /// One line of text at a pixel size, white with its coverage as alpha; none without a rasteriser.
    std::optional<TextureView> TextTexture(const std::string& line, int pixelSize);

    /// The figures of the last frame drawn.
    const RenderStats& Stats() const;

    /// Draws the debug lines of `DebugDraw`.
    bool debugLines = false;
    /// Lines of text drawn over everything at the top left (a diagnostics overlay); none when empty.
    std::vector<std::string> overlay;

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace powder
