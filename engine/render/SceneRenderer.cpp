#include "engine/render/SceneRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TextRasterizer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <epoxy/gl.h>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace powder {

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Matrices, column-major as OpenGL reads them.

struct Mat4 {
    float m[16] = {};

    static Mat4 Identity() {
        Mat4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }
    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    sum += a.at(row, k) * b.at(k, column);
                }
                r.at(row, column) = sum;
            }
        }
        return r;
    }
};

/// Translation, rotation and scale; the columns are the scaled axes.
void WriteTrs(float* out, Vector3 position, const Quaternion& rotation, Vector3 scale) {
    const Vector3 x = rotation * Vector3(scale.x, 0.0f, 0.0f);
    const Vector3 y = rotation * Vector3(0.0f, scale.y, 0.0f);
    const Vector3 z = rotation * Vector3(0.0f, 0.0f, scale.z);
    const float values[16] = {x.x, x.y, x.z, 0.0f, y.x,        y.y,        y.z,        0.0f,
                              z.x, z.y, z.z, 0.0f, position.x, position.y, position.z, 1.0f};
    std::memcpy(out, values, sizeof(values));
}

/// World to the camera's space: x right, y up, z the distance along its forward (left-handed, as the world).
Mat4 ViewMatrix(const Camera& camera) {
    const Transform& t = camera.GetTransform();
    const Quaternion r = t.Rotation();
    const Vector3 axes[3] = {r * Vector3::right(), r * Vector3::up(), r * Vector3::forward()};
    const Vector3 eye = t.Position();
    Mat4 v = Mat4::Identity();
    for (int row = 0; row < 3; ++row) {
        v.at(row, 0) = axes[row].x;
        v.at(row, 1) = axes[row].y;
        v.at(row, 2) = axes[row].z;
        v.at(row, 3) = -Vector3::Dot(axes[row], eye);
    }
    return v;
}

/// Camera space to clip space; depth runs from -1 at the near plane to 1 at the far one, as in
/// `Camera::WorldToViewportPoint`.
Mat4 ProjectionMatrix(const Camera& camera) {
    const float n = camera.nearClipPlane;
    const float f = camera.farClipPlane > n ? camera.farClipPlane : n + 1.0f;
    const float aspect = camera.Aspect();
    Mat4 p;
    if (camera.orthographic) {
        const float size = camera.orthographicSize != 0.0f ? camera.orthographicSize : 1.0f;
        p.at(0, 0) = 1.0f / (size * aspect);
        p.at(1, 1) = 1.0f / size;
        p.at(2, 2) = 2.0f / (f - n);
        p.at(2, 3) = -(f + n) / (f - n);
        p.at(3, 3) = 1.0f;
    } else {
        const float cot = 1.0f / std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
        p.at(0, 0) = cot / aspect;
        p.at(1, 1) = cot;
        p.at(2, 2) = (f + n) / (f - n);
        p.at(2, 3) = -2.0f * f * n / (f - n);
        p.at(3, 2) = 1.0f;
    }
    return p;
}

// ---------------------------------------------------------------------------------------------------------------
// Shaders: one source for both dialects, behind a version line chosen at run time.

const char* const meshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iUvScaleOffset;
uniform mat4 uViewProjection;
uniform mat4 uView;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vNormal = mat3(model) * aNormal;
    vUv = aUv * iUvScaleOffset.xy + iUvScaleOffset.zw;
    vColor = iColor * aColor;
    vDepth = (uView * world).z;
}
)";

const char* const meshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vDepth;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uTexture, vUv) * vColor;
    vec3 rgb = albedo.rgb;
    if (uLit == 1) {
        float facing = 0.0;
        if (dot(vNormal, vNormal) > 0.0) {
            facing = max(dot(normalize(vNormal), -uLightDirection), 0.0);
        }
        rgb *= uAmbient + uLightColor * facing;
    }
    if (uFog.z > 0.5) {
        float clearness = clamp((uFog.y - vDepth) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
        rgb = mix(uFogColor, rgb, clearness);
    }
    fragColor = vec4(rgb, albedo.a);
}
)";

const char* const particleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform mat4 uView;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
void main() {
    vec3 world = iPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPositionSize.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
    vUv = aCorner + vec2(0.5);
    vColor = iColor;
    vDepth = (uView * vec4(world, 1.0)).z;
}
)";

const char* const particleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vDepth;
uniform sampler2D uTexture;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (uFog.z > 0.5) {
        float clearness = clamp((uFog.y - vDepth) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
        c.rgb = mix(uFogColor, c.rgb, clearness);
    }
    fragColor = c;
}
)";

const char* const lineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vColor = aColor;
}
)";

const char* const lineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* const uiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform vec2 uTargetSize;
out vec2 vUv;
void main() {
    gl_Position = vec4(aPosition / uTargetSize * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
}
)";

const char* const uiFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * uColor; }
)";

GLuint CompileShader(GLenum kind, const char* body) {
    const std::string header =
        epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
    const std::string source = header + body;
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char message[2048] = {};
        glGetShaderInfoLog(shader, sizeof(message), nullptr, message);
        Log::Error(std::string("[SceneRenderer] shader does not compile: ") + message);
    }
    return shader;
}

struct Program {
    GLuint id = 0;

    void Build(const char* vertex, const char* fragment) {
        const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex);
        const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment);
        id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glLinkProgram(id);
        GLint ok = GL_FALSE;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            char message[2048] = {};
            glGetProgramInfoLog(id, sizeof(message), nullptr, message);
            Log::Error(std::string("[SceneRenderer] shaders do not link: ") + message);
        }
        glDeleteShader(vs);
        glDeleteShader(fs);
        glUseProgram(id);
        if (const GLint sampler = glGetUniformLocation(id, "uTexture"); sampler >= 0) {
            glUniform1i(sampler, 0);
        }
    }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id, name); }
};

// ---------------------------------------------------------------------------------------------------------------
// Per-instance data.

struct MeshInstance {
    float model[16];
    float color[4];
    float uvScaleOffset[4];
};
static_assert(sizeof(MeshInstance) == 24 * sizeof(float));

struct ParticleInstance {
    float positionSize[4];
    float color[4];
};

struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
    std::uint64_t fingerprint = 0;
    std::uint64_t lastUsed = 0;
};

struct Texture {
    GLuint id = 0;
    int width = 1;
    int height = 1;
    std::uint64_t lastUsed = 0;
};

/// Sizes and a hash of the contents, so a mesh edited in code is uploaded again.
std::uint64_t Fingerprint(const Mesh& mesh) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) {
            h = (h ^ p[i]) * 1099511628211ull;
        }
    };
    const std::size_t sizes[] = {mesh.vertices.size(), mesh.triangles.size(), mesh.uv.size(), mesh.colors.size(),
                                 mesh.normals.size()};
    mix(sizes, sizeof(sizes));
    mix(mesh.vertices.data(), mesh.vertices.size() * sizeof(Vector3));
    mix(mesh.triangles.data(), mesh.triangles.size() * sizeof(int));
    mix(mesh.uv.data(), mesh.uv.size() * sizeof(Vector2));
    mix(mesh.colors.data(), mesh.colors.size() * sizeof(Color));
    mix(mesh.normals.data(), mesh.normals.size() * sizeof(Vector3));
    return h;
}

/// Smooth normals for a mesh built without them, so that it is lit.
std::vector<Vector3> ComputeNormals(const Mesh& mesh) {
    std::vector<Vector3> normals(mesh.vertices.size(), Vector3::zero());
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int a = mesh.triangles[t];
        const int b = mesh.triangles[t + 1];
        const int c = mesh.triangles[t + 2];
        const Vector3 face = Vector3::Cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& n : normals) {
        n = n.normalized();
    }
    return normals;
}

void Upload(GpuMesh& gpu, const Mesh& mesh, GLuint instanceBuffer) {
    const std::size_t n = mesh.vertices.size();
    const std::vector<Vector3> computed = mesh.normals.size() == n ? std::vector<Vector3>{} : ComputeNormals(mesh);
    const std::vector<Vector3>& normals = mesh.normals.size() == n ? mesh.normals : computed;
    std::vector<float> data;
    data.reserve(n * 12);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 p = mesh.vertices[i];
        const Vector3 normal = normals[i];
        const Vector2 uv = mesh.uv.size() == n ? mesh.uv[i] : Vector2::zero();
        const Color c = mesh.colors.size() == n ? mesh.colors[i] : Color::white();
        data.insert(data.end(), {p.x, p.y, p.z, normal.x, normal.y, normal.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    // Triangles naming vertices that do not exist are left out rather than read out of bounds.
    std::vector<GLuint> indices;
    indices.reserve(mesh.triangles.size());
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int a = mesh.triangles[t];
        const int b = mesh.triangles[t + 1];
        const int c = mesh.triangles[t + 2];
        const int count = static_cast<int>(n);
        if (a >= 0 && b >= 0 && c >= 0 && a < count && b < count && c < count) {
            indices.insert(indices.end(), {GLuint(a), GLuint(b), GLuint(c)});
        }
    }
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertices);
        glGenBuffers(1, &gpu.indices);
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint a = 4; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(indices.size());
}

void SetFog(const Program& program) {
    glUniform3f(program.Uniform("uFog"), RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                RenderSettings::fog ? 1.0f : 0.0f);
    const Color f = RenderSettings::fogColor;
    glUniform3f(program.Uniform("uFogColor"), f.r, f.g, f.b);
}

void WriteColor(float* out, Color c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

constexpr float opaqueAlpha = 0.999f;

/// Spheres no larger than this many pixels across are drawn with `CoarseSphere`: at the size of a grain the full
/// sphere spends many triangles on every pixel, and the picture is the same.
constexpr float coarseSpherePixels = 24.0f;

/// A sphere of diameter 1 with few faces, wound as the built-in meshes are (clockwise seen from outside).
Mesh CoarseSphere() {
    constexpr int columns = 10;
    constexpr int rows = 6;
    Mesh mesh;
    for (int row = 0; row <= rows; ++row) {
        const float polar = Mathf::PI * static_cast<float>(row) / rows;
        for (int column = 0; column <= columns; ++column) {
            const float azimuth = 2.0f * Mathf::PI * static_cast<float>(column) / columns;
            const Vector3 normal{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                                 std::sin(polar) * std::sin(azimuth)};
            mesh.vertices.push_back(normal * 0.5f);
            mesh.normals.push_back(normal);
            mesh.uv.push_back({static_cast<float>(column) / columns, 1.0f - static_cast<float>(row) / rows});
        }
    }
    auto triangle = [&mesh](int a, int b, int c) {
        const Vector3 face = Vector3::Cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        if (face.sqrMagnitude() < 1e-12f) {
            return;
        }
        if (Vector3::Dot(face, mesh.normals[a] + mesh.normals[b] + mesh.normals[c]) < 0.0f) {
            std::swap(b, c);
        }
        mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
    };
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int a = row * (columns + 1) + column;
            const int below = a + columns + 1;
            triangle(a, a + 1, below + 1);
            triangle(a, below + 1, below);
        }
    }
    return mesh;
}

} // namespace

// -------------------------------------------------------------------------------------------------------------------

struct SceneRenderer::State {
    int width = 1;
    int height = 1;
    GLuint framebuffer = 0;
    TextRasterizer* text = nullptr;
    std::filesystem::path assetsRoot;
    Scene* scene = nullptr;
    std::vector<RenderPass*> passes;
    RenderStats stats;
    std::uint64_t frame = 0;

    Program mesh, particle, line, ui;
    GLuint instanceBuffer = 0;
    GLuint particleVao = 0, particleCorners = 0, particleBuffer = 0;
    GLuint lineVao = 0, lineBuffer = 0;
    GLuint uiVao = 0, uiBuffer = 0;
    GLuint white = 0, softDisc = 0;

    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<std::string, Texture> textures;
    struct TextKey {
        std::string text;
        int size;
        bool operator<(const TextKey& o) const { return std::tie(size, text) < std::tie(o.size, o.text); }
    };
    std::map<TextKey, Texture> labels;

    /// One instanced call: a mesh, its material kind and its blending.
    struct BatchKey {
        const Mesh* mesh;
        GLuint texture;
        bool faded;
        bool mirrored;
        bool lit;
        bool operator<(const BatchKey& o) const {
            return std::tie(faded, lit, mesh, texture, mirrored) <
                   std::tie(o.faded, o.lit, o.mesh, o.texture, o.mirrored);
        }
    };
    struct Batch {
        std::vector<MeshInstance> instances;
        std::vector<float> depths;
        /// The largest instance's size on the target, for spheres.
        float largestPixels = 0.0f;
    };
    const Mesh* sphere = Mesh::Primitive("Sphere");
    Mesh coarseSphere = CoarseSphere();
    /// Pixels per world unit at distance 1 (perspective) or anywhere (orthographic) for the camera drawing.
    float pixelsPerUnit = 1.0f;
    bool orthographic = true;
    std::map<BatchKey, Batch> batches;
    std::vector<MeshInstance> uploadScratch;
    std::vector<ParticleSystem::Particle> particleScratch;
    std::map<GLuint, std::vector<std::pair<float, ParticleInstance>>> particleBatches;
    /// What the camera being drawn draws, found in one walk over the scene, in hierarchy order.
    struct Drawables {
        std::vector<MeshRenderer*> meshes;
        std::vector<SpriteRenderer*> sprites;
        std::vector<TextMesh*> texts;
        std::vector<Light*> lights;
        std::vector<ParticleSystem*> particles;
    } drawables;
    /// The primitive meshes, which never change: drawn without checking them for changes.
    std::vector<const Mesh*> primitives;

    State();
    ~State();

    GLuint MakeTexture(int w, int h, const unsigned char* rgba, bool repeat);
    const Texture& LoadTexture(const std::string& path);
    GpuMesh& MeshFor(const Mesh& mesh, bool fixed);
    void DrawCamera(Camera& camera, bool first);
    void Gather();
    void CollectMeshes(const Mat4& view);
    void CollectSprites(const Mat4& view);
    void DrawBatches(const Mat4& viewProjection, const Mat4& view, const Vector3& eye);
    void DrawParticles(const Camera& camera, const Mat4& viewProjection, const Mat4& view);
    void DrawLines(const Mat4& viewProjection);
    void Begin2D();
    void End2D();
    void DrawOverlay(const std::vector<std::string>& lines);
    void CollectWorldText(const Mat4& view);
    /// The texture of one line of text at a pixel size; null without a rasteriser or for an empty line.
    const Texture* LabelTexture(const std::string& line, int pixelSize);
    void DrawQuad2D(Rect rect, Rect uv, GLuint texture, Color color);
    void Evict();
};

SceneRenderer::State::State() {
    for (const char* name : {"Cube", "Sphere", "Quad", "Cylinder", "Plane", "Capsule"}) {
        primitives.push_back(Mesh::Primitive(name));
    }
    mesh.Build(meshVertex, meshFragment);
    particle.Build(particleVertex, particleFragment);
    line.Build(lineVertex, lineFragment);
    ui.Build(uiVertex, uiFragment);
    glGenBuffers(1, &instanceBuffer);

    const unsigned char whitePixel[4] = {255, 255, 255, 255};
    white = MakeTexture(1, 1, whitePixel, true);
    // Particles without a texture of their own show as soft round dots.
    constexpr int disc = 32;
    std::vector<unsigned char> pixels(disc * disc * 4);
    for (int y = 0; y < disc; ++y) {
        for (int x = 0; x < disc; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / disc * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / disc * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = Mathf::Clamp01((1.0f - r) * 2.0f);
            unsigned char* p = &pixels[(y * disc + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(std::lround(a * 255.0f));
        }
    }
    softDisc = MakeTexture(disc, disc, pixels.data(), false);

    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleCorners);
    glGenBuffers(1, &particleBuffer);
    glBindVertexArray(particleVao);
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    for (GLuint a = 1; a <= 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &lineVao);
    glGenBuffers(1, &lineBuffer);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiBuffer);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
}

SceneRenderer::State::~State() {
    for (auto& [key, gpu] : meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertices);
        glDeleteBuffers(1, &gpu.indices);
    }
    for (auto& [key, texture] : textures) {
        glDeleteTextures(1, &texture.id);
    }
    for (auto& [key, texture] : labels) {
        glDeleteTextures(1, &texture.id);
    }
    const GLuint textures2[] = {white, softDisc};
    glDeleteTextures(2, textures2);
    const GLuint buffers[] = {instanceBuffer, particleCorners, particleBuffer, lineBuffer, uiBuffer};
    glDeleteBuffers(5, buffers);
    const GLuint vaos[] = {particleVao, lineVao, uiVao};
    glDeleteVertexArrays(3, vaos);
    for (const Program* p : {&mesh, &particle, &line, &ui}) {
        glDeleteProgram(p->id);
    }
}

GLuint SceneRenderer::State::MakeTexture(int w, int h, const unsigned char* rgba, bool repeat) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

const Texture& SceneRenderer::State::LoadTexture(const std::string& path) {
    auto it = textures.find(path);
    if (it == textures.end()) {
        Texture texture;
        const std::filesystem::path file = assetsRoot / path;
        int w = 0;
        int h = 0;
        int channels = 0;
        unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
        if (pixels == nullptr) {
            // Drawn plain white from then on, and said once.
            Log::Warning("[SceneRenderer] cannot read texture " + file.string() + ": " + stbi_failure_reason());
            const unsigned char whitePixel[4] = {255, 255, 255, 255};
            texture.id = MakeTexture(1, 1, whitePixel, true);
        } else {
            // Image rows run from the top; texture rows from the bottom.
            std::vector<unsigned char> flipped(static_cast<std::size_t>(w) * h * 4);
            for (int row = 0; row < h; ++row) {
                std::memcpy(&flipped[static_cast<std::size_t>(row) * w * 4],
                            pixels + static_cast<std::size_t>(h - 1 - row) * w * 4, static_cast<std::size_t>(w) * 4);
            }
            stbi_image_free(pixels);
            texture.id = MakeTexture(w, h, flipped.data(), true);
            texture.width = w;
            texture.height = h;
        }
        it = textures.emplace(path, texture).first;
    }
    it->second.lastUsed = frame;
    return it->second;
}

GpuMesh& SceneRenderer::State::MeshFor(const Mesh& source, bool fixed) {
    GpuMesh& gpu = meshes[&source];
    if (gpu.vao == 0) {
        gpu.fingerprint = Fingerprint(source);
        Upload(gpu, source, instanceBuffer);
    } else if (!fixed && gpu.lastUsed != frame) {
        const std::uint64_t now = Fingerprint(source);
        if (now != gpu.fingerprint) {
            gpu.fingerprint = now;
            Upload(gpu, source, instanceBuffer);
        }
    }
    gpu.lastUsed = frame;
    return gpu;
}

namespace {

/// The live drawables of `object` and its descendants, depth first, each object's components in order: the
/// order the scene's own searches give.
template <class Drawables>
void GatherFrom(const SceneObject& object, Drawables& out) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    for (const std::unique_ptr<Component>& component : object.Components()) {
        auto* behaviour = dynamic_cast<Behaviour*>(component.get());
        if (behaviour == nullptr || !behaviour->IsActiveAndEnabled() || behaviour->IsDestroying()) {
            continue;
        }
        if (auto* mesh = dynamic_cast<MeshRenderer*>(behaviour)) {
            out.meshes.push_back(mesh);
        } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(behaviour)) {
            out.sprites.push_back(sprite);
        } else if (auto* text = dynamic_cast<TextMesh*>(behaviour)) {
            out.texts.push_back(text);
        } else if (auto* light = dynamic_cast<Light*>(behaviour)) {
            out.lights.push_back(light);
        } else if (auto* particles = dynamic_cast<ParticleSystem*>(behaviour)) {
            out.particles.push_back(particles);
        }
    }
    for (Transform* child : object.GetTransform().Children()) {
        GatherFrom(child->GetSceneObject(), out);
    }
}

} // namespace

void SceneRenderer::State::Gather() {
    // One walk for every kind: a scene of many grains costs its walk once per camera, not once per kind.
    drawables.meshes.clear();
    drawables.sprites.clear();
    drawables.texts.clear();
    drawables.lights.clear();
    drawables.particles.clear();
    for (Transform* root : scene->Roots()) {
        GatherFrom(root->GetSceneObject(), drawables);
    }
}

void SceneRenderer::State::CollectMeshes(const Mat4& view) {
    for (MeshRenderer* renderer : drawables.meshes) {
        const MeshFilter* filter = renderer->GetSceneObject().GetComponent<MeshFilter>();
        if (filter == nullptr) {
            continue;
        }
        const Mesh& source = filter->sharedMesh();
        if (source.vertices.empty() || source.triangles.empty()) {
            continue;
        }
        const Material& material = renderer->sharedMaterial();
        if (material.color.a <= 0.0f) {
            continue;
        }
        const bool fixed = std::find(primitives.begin(), primitives.end(), &source) != primitives.end();
        MeshFor(source, fixed);
        const GLuint texture = material.mainTexture.empty() ? white : LoadTexture(material.mainTexture).id;
        const Transform& t = renderer->GetTransform();
        const Vector3 scale = t.LossyScale();
        const bool mirrored = scale.x * scale.y * scale.z < 0.0f;
        const bool faded = material.color.a < opaqueAlpha;
        Batch& batch = batches[BatchKey{&source, texture, faded, mirrored, true}];
        MeshInstance& instance = batch.instances.emplace_back();
        const Vector3 position = t.Position();
        WriteTrs(instance.model, position, t.Rotation(), scale);
        WriteColor(instance.color, material.color);
        instance.uvScaleOffset[0] = material.mainTextureScale.x;
        instance.uvScaleOffset[1] = material.mainTextureScale.y;
        instance.uvScaleOffset[2] = material.mainTextureOffset.x;
        instance.uvScaleOffset[3] = material.mainTextureOffset.y;
        const float depth =
            view.at(2, 0) * position.x + view.at(2, 1) * position.y + view.at(2, 2) * position.z + view.at(2, 3);
        if (faded) {
            batch.depths.push_back(depth);
        }
        if (&source == sphere) {
            const float extent = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
            const float pixels =
                orthographic ? extent * pixelsPerUnit : extent * pixelsPerUnit / std::max(depth, 1e-3f);
            batch.largestPixels = std::max(batch.largestPixels, pixels);
        }
    }
}

void SceneRenderer::State::CollectSprites(const Mat4& view) {
    std::vector<SpriteRenderer*>& sprites = drawables.sprites;
    std::stable_sort(sprites.begin(), sprites.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    const Mesh* quad = Mesh::Primitive("Quad");
    MeshFor(*quad, true);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const SpriteRenderer* renderer = sprites[i];
        const Sprite* sprite = renderer->sprite.Get();
        if (sprite == nullptr || renderer->color.a <= 0.0f) {
            continue;
        }
        const Texture& texture = LoadTexture(sprite->texture);
        Rect rect = sprite->rect;
        if (rect.width <= 0.0f || rect.height <= 0.0f) {
            rect = Rect(0.0f, 0.0f, static_cast<float>(texture.width), static_cast<float>(texture.height));
        }
        const float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 100.0f;
        const Transform& t = renderer->GetTransform();
        Vector3 scale = t.LossyScale();
        scale.x *= rect.width / ppu * (renderer->flipX ? -1.0f : 1.0f);
        scale.y *= rect.height / ppu * (renderer->flipY ? -1.0f : 1.0f);
        Batch& batch = batches[BatchKey{quad, texture.id, true, false, false}];
        MeshInstance& instance = batch.instances.emplace_back();
        const Vector3 position = t.Position();
        WriteTrs(instance.model, position, t.Rotation(), scale);
        WriteColor(instance.color, renderer->color);
        const float tw = static_cast<float>(texture.width);
        const float th = static_cast<float>(texture.height);
        instance.uvScaleOffset[0] = rect.width / tw;
        instance.uvScaleOffset[1] = rect.height / th;
        instance.uvScaleOffset[2] = rect.x / tw;
        instance.uvScaleOffset[3] = rect.y / th;
        // Sorting order first, distance among equals: a large step per order keeps them apart.
        const float depth =
            view.at(2, 0) * position.x + view.at(2, 1) * position.y + view.at(2, 2) * position.z + view.at(2, 3);
        batch.depths.push_back(depth - static_cast<float>(renderer->sortingOrder) * 1e6f);
    }
}

void SceneRenderer::State::DrawBatches(const Mat4& viewProjection, const Mat4& view, const Vector3& eye) {
    (void)eye;
    glUseProgram(mesh.id);
    glUniformMatrix4fv(mesh.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
    glUniformMatrix4fv(mesh.Uniform("uView"), 1, GL_FALSE, view.m);
    SetFog(mesh);
    const Color ambient = RenderSettings::ambientLight;
    glUniform3f(mesh.Uniform("uAmbient"), ambient.r, ambient.g, ambient.b);
    Vector3 direction = Vector3::down();
    Color lightColor = Color::clear();
    for (Light* light : drawables.lights) {
        if (light->type == Light::Type::Directional) {
            direction = light->GetTransform().Forward().normalized();
            lightColor = light->color * light->intensity;
            break;
        }
    }
    glUniform3f(mesh.Uniform("uLightDirection"), direction.x, direction.y, direction.z);
    glUniform3f(mesh.Uniform("uLightColor"), lightColor.r, lightColor.g, lightColor.b);
    const GLint lit = mesh.Uniform("uLit");

    const auto start = std::chrono::steady_clock::now();
    // Faded batches far to near, each batch's instances far to near too.
    std::size_t total = 0;
    for (auto& entry : batches) {
        // A named reference rather than a structured binding: clang 14 cannot capture bindings in lambdas.
        auto& batch = entry.second;
        if (!batch.depths.empty()) {
            std::vector<std::size_t> order(batch.instances.size());
            for (std::size_t i = 0; i < order.size(); ++i) {
                order[i] = i;
            }
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return batch.depths[a] > batch.depths[b]; });
            std::vector<MeshInstance> sorted(order.size());
            for (std::size_t i = 0; i < order.size(); ++i) {
                sorted[i] = batch.instances[order[i]];
            }
            batch.instances.swap(sorted);
        }
        total += batch.instances.size();
    }
    uploadScratch.clear();
    uploadScratch.reserve(total);
    std::vector<std::size_t> offsets;
    offsets.reserve(batches.size());
    for (auto& [key, batch] : batches) {
        offsets.push_back(uploadScratch.size());
        uploadScratch.insert(uploadScratch.end(), batch.instances.begin(), batch.instances.end());
    }
    stats.prepareSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto bytes = static_cast<GLsizeiptr>(uploadScratch.size() * sizeof(MeshInstance));
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, uploadScratch.data());

    glActiveTexture(GL_TEXTURE0);
    std::size_t index = 0;
    for (auto& [key, batch] : batches) {
        const std::size_t offset = offsets[index++];
        if (batch.instances.empty()) {
            continue;
        }
        const bool coarse = key.mesh == sphere && batch.largestPixels <= coarseSpherePixels;
        const GpuMesh& gpu = coarse ? MeshFor(coarseSphere, true) : meshes[key.mesh];
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const GLsizei stride = sizeof(MeshInstance);
        const std::size_t base = offset * sizeof(MeshInstance);
        for (GLuint a = 0; a < 6; ++a) {
            glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
        }
        if (key.lit) {
            glEnable(GL_CULL_FACE);
            // Meshes wind clockwise seen from outside; a mirroring scale turns that round.
            glFrontFace(key.mirrored ? GL_CCW : GL_CW);
        } else {
            glDisable(GL_CULL_FACE);
        }
        if (key.faded) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        glUniform1i(lit, key.lit ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, key.texture);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instances.size()));
        ++stats.drawCalls;
        if (key.lit) {
            ++stats.meshDrawCalls;
        }
        stats.instances += static_cast<int>(batch.instances.size());
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::State::DrawParticles(const Camera& camera, const Mat4& viewProjection, const Mat4& view) {
    for (auto& [texture, list] : particleBatches) {
        list.clear();
    }
    std::size_t total = 0;
    for (ParticleSystem* system : drawables.particles) {
        if (system->GetParticles(particleScratch) == 0) {
            continue;
        }
        const Material& material = system->renderer.sharedMaterial();
        const GLuint texture = material.mainTexture.empty() ? softDisc : LoadTexture(material.mainTexture).id;
        auto& list = particleBatches[texture];
        const Transform& t = system->GetTransform();
        const bool local = system->main.simulationSpace == ParticleSystem::SimulationSpace::Local;
        for (const ParticleSystem::Particle& p : particleScratch) {
            const Vector3 world = local ? t.TransformPoint(p.position) : p.position;
            const Color c = p.GetCurrentColor(*system).ToColor() * material.color;
            if (c.a <= 0.0f || p.startSize <= 0.0f) {
                continue;
            }
            ParticleInstance instance{{world.x, world.y, world.z, p.startSize}, {c.r, c.g, c.b, c.a}};
            const float depth =
                view.at(2, 0) * world.x + view.at(2, 1) * world.y + view.at(2, 2) * world.z + view.at(2, 3);
            list.emplace_back(depth, instance);
            ++total;
        }
    }
    if (total == 0) {
        return;
    }
    std::vector<ParticleInstance> upload;
    upload.reserve(total);
    std::vector<std::pair<GLuint, std::pair<std::size_t, std::size_t>>> ranges;
    for (auto& [texture, list] : particleBatches) {
        if (list.empty()) {
            continue;
        }
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        ranges.push_back({texture, {upload.size(), list.size()}});
        for (const auto& entry : list) {
            upload.push_back(entry.second);
        }
    }
    glUseProgram(particle.id);
    glUniformMatrix4fv(particle.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
    glUniformMatrix4fv(particle.Uniform("uView"), 1, GL_FALSE, view.m);
    const Quaternion r = camera.GetTransform().Rotation();
    const Vector3 right = r * Vector3::right();
    const Vector3 up = r * Vector3::up();
    glUniform3f(particle.Uniform("uRight"), right.x, right.y, right.z);
    glUniform3f(particle.Uniform("uUp"), up.x, up.y, up.z);
    SetFog(particle);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    const auto bytes = static_cast<GLsizeiptr>(upload.size() * sizeof(ParticleInstance));
    glBufferData(GL_ARRAY_BUFFER, bytes, upload.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    for (const auto& [texture, range] : ranges) {
        const std::size_t base = range.first * sizeof(ParticleInstance);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<void*>(base));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<void*>(base + 4 * sizeof(float)));
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(range.second));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(range.second);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void SceneRenderer::State::DrawLines(const Mat4& viewProjection) {
    const std::vector<DebugDraw::Line>& lines = DebugDraw::Lines();
    if (lines.empty()) {
        return;
    }
    glUseProgram(line.id);
    glUniformMatrix4fv(line.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const bool depthTest : {true, false}) {
        std::vector<float> data;
        for (const DebugDraw::Line& l : lines) {
            if (l.depthTest != depthTest) {
                continue;
            }
            const Color c = l.color;
            data.insert(data.end(), {l.start.x, l.start.y, l.start.z, c.r, c.g, c.b, c.a});
            data.insert(data.end(), {l.end.x, l.end.y, l.end.z, c.r, c.g, c.b, c.a});
        }
        if (data.empty()) {
            continue;
        }
        if (depthTest) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(data.size() / 7));
        ++stats.drawCalls;
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void SceneRenderer::State::DrawCamera(Camera& camera, bool first) {
    camera.pixelWidth = width;
    camera.pixelHeight = height;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    if (first) {
        const Color bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const Mat4 view = ViewMatrix(camera);
    const Mat4 viewProjection = ProjectionMatrix(camera) * view;
    for (auto& [key, batch] : batches) {
        batch.instances.clear();
        batch.depths.clear();
        batch.largestPixels = 0.0f;
    }
    orthographic = camera.orthographic;
    pixelsPerUnit =
        static_cast<float>(height) / (2.0f * (orthographic ? std::max(camera.orthographicSize, 1e-6f)
                                                           : std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad)));
    const auto start = std::chrono::steady_clock::now();
    Gather();
    CollectMeshes(view);
    CollectSprites(view);
    CollectWorldText(view);
    stats.prepareSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    DrawBatches(viewProjection, view, camera.GetTransform().Position());
    DrawParticles(camera, viewProjection, view);
}

void SceneRenderer::State::DrawQuad2D(Rect rect, Rect uv, GLuint texture, Color color) {
    const float data[] = {
        rect.xMin(), rect.yMin(), uv.xMin(), uv.yMin(), rect.xMax(), rect.yMin(), uv.xMax(), uv.yMin(),
        rect.xMax(), rect.yMax(), uv.xMax(), uv.yMax(), rect.xMin(), rect.yMin(), uv.xMin(), uv.yMin(),
        rect.xMax(), rect.yMax(), uv.xMax(), uv.yMax(), rect.xMin(), rect.yMax(), uv.xMin(), uv.yMax(),
    };
    glBufferData(GL_ARRAY_BUFFER, sizeof(data), data, GL_STREAM_DRAW);
    glUniform4f(ui.Uniform("uColor"), color.r, color.g, color.b, color.a);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats.drawCalls;
}

const Texture* SceneRenderer::State::LabelTexture(const std::string& line, int pixelSize) {
    if (text == nullptr || line.empty()) {
        return nullptr;
    }
    auto it = labels.find(TextKey{line, pixelSize});
    if (it == labels.end()) {
        const TextBitmap bitmap = text->Rasterize(line, pixelSize);
        Texture texture;
        if (bitmap.width > 0 && bitmap.height > 0 &&
            bitmap.coverage.size() == static_cast<std::size_t>(bitmap.width) * bitmap.height) {
            std::vector<unsigned char> rgba(bitmap.coverage.size() * 4, 255);
            // Bitmap rows run from the top, texture rows from the bottom.
            for (int y = 0; y < bitmap.height; ++y) {
                for (int x = 0; x < bitmap.width; ++x) {
                    rgba[(static_cast<std::size_t>(bitmap.height - 1 - y) * bitmap.width + x) * 4 + 3] =
                        bitmap.coverage[static_cast<std::size_t>(y) * bitmap.width + x];
                }
            }
            texture.id = MakeTexture(bitmap.width, bitmap.height, rgba.data(), false);
            texture.width = bitmap.width;
            texture.height = bitmap.height;
        }
        it = labels.emplace(TextKey{line, pixelSize}, texture).first;
    }
    it->second.lastUsed = frame;
    return it->second.id != 0 ? &it->second : nullptr;
}

void SceneRenderer::State::CollectWorldText(const Mat4& view) {
    const Mesh* quad = Mesh::Primitive("Quad");
    for (TextMesh* label : drawables.texts) {
        if (label->color.a <= 0.0f || label->text.empty()) {
            continue;
        }
        const Transform& t = label->GetTransform();
        const Vector3 scale = t.LossyScale();
        const float lineUnits = static_cast<float>(label->fontSize) * label->characterSize / 100.0f;
        const Vector3 position = t.Position();
        const float depth =
            view.at(2, 0) * position.x + view.at(2, 1) * position.y + view.at(2, 2) * position.z + view.at(2, 3);
        // Set at about the size it shows at, within what a texture of one line reasonably holds.
        const float onScreen =
            lineUnits * std::abs(scale.y) * pixelsPerUnit / (orthographic ? 1.0f : std::max(depth, 1e-3f));
        const int pixelSize = std::clamp(static_cast<int>(std::lround(onScreen)), 8, 256);
        const std::vector<std::string> lines = TextRasterizer::SplitLines(label->text);
        const Quaternion rotation = t.Rotation();
        const Vector3 right = rotation * Vector3::right();
        const Vector3 up = rotation * Vector3::up();
        float top = lineUnits * static_cast<float>(lines.size()) * 0.5f;
        for (const std::string& line : lines) {
            const Texture* texture = LabelTexture(line, pixelSize);
            if (texture != nullptr) {
                const float unitsPerPixel = lineUnits / (static_cast<float>(pixelSize) * 1.17f);
                const float w = static_cast<float>(texture->width) * unitsPerPixel;
                const float h = static_cast<float>(texture->height) * unitsPerPixel;
                const float centreX = w * 0.5f - TextRasterizer::AlignmentShift(label->alignment, w);
                const float centreY = top - lineUnits * 0.5f;
                const Vector3 centre = position + right * (centreX * scale.x) + up * (centreY * scale.y);
                Batch& batch = batches[BatchKey{quad, texture->id, true, false, false}];
                MeshInstance& instance = batch.instances.emplace_back();
                // The quad faces -Z: it reads the right way round to a viewer looking along the label's forward.
                WriteTrs(instance.model, centre, rotation, Vector3(w * scale.x, h * scale.y, 1.0f));
                WriteColor(instance.color, label->color);
                instance.uvScaleOffset[0] = 1.0f;
                instance.uvScaleOffset[1] = 1.0f;
                instance.uvScaleOffset[2] = 0.0f;
                instance.uvScaleOffset[3] = 0.0f;
                batch.depths.push_back(depth);
            }
            top -= lineUnits;
        }
    }
}

void SceneRenderer::State::Begin2D() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui.id);
    glUniform2f(ui.Uniform("uTargetSize"), static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::State::End2D() {
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void SceneRenderer::State::DrawOverlay(const std::vector<std::string>& lines) {
    if (lines.empty() || text == nullptr) {
        return;
    }
    Begin2D();
    // Readable on any target: a fixed share of its height, on a dark band.
    const int pixelSize = std::max(12, height / 60);
    const float lineHeight = static_cast<float>(pixelSize) * 1.25f;
    float widest = 0.0f;
    for (const std::string& line : lines) {
        if (const Texture* t = LabelTexture(line, pixelSize)) {
            widest = std::max(widest, static_cast<float>(t->width));
        }
    }
    const float margin = static_cast<float>(pixelSize) * 0.5f;
    const float bandHeight = lineHeight * static_cast<float>(lines.size()) + margin * 2.0f;
    DrawQuad2D(Rect(0.0f, static_cast<float>(height) - bandHeight, widest + margin * 2.0f, bandHeight),
               Rect(0.0f, 0.0f, 1.0f, 1.0f), white, Color(0.0f, 0.0f, 0.0f, 0.6f));
    float top = static_cast<float>(height) - margin;
    for (const std::string& line : lines) {
        if (const Texture* t = LabelTexture(line, pixelSize)) {
            DrawQuad2D(Rect(margin, std::round(top - static_cast<float>(t->height)), static_cast<float>(t->width),
                            static_cast<float>(t->height)),
                       Rect(0.0f, 0.0f, 1.0f, 1.0f), t->id, Color::white());
        }
        top -= lineHeight;
    }
    End2D();
}

void SceneRenderer::State::Evict() {
    // What no frame has drawn for a while goes, so meshes built in code and changing labels do not pile up.
    constexpr std::uint64_t keep = 120;
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frame - it->second.lastUsed > keep) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertices);
            glDeleteBuffers(1, &it->second.indices);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(batches, [](const auto& entry) { return entry.second.instances.empty(); });
    for (auto it = labels.begin(); it != labels.end();) {
        if (frame - it->second.lastUsed > keep) {
            glDeleteTextures(1, &it->second.id);
            it = labels.erase(it);
        } else {
            ++it;
        }
    }
}

// -------------------------------------------------------------------------------------------------------------------

SceneRenderer::SceneRenderer() : state(std::make_unique<State>()) {}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::SetTarget(int width, int height, unsigned framebuffer) {
    state->width = std::max(width, 1);
    state->height = std::max(height, 1);
    state->framebuffer = framebuffer;
}

int SceneRenderer::Width() const {
    return state->width;
}
int SceneRenderer::Height() const {
    return state->height;
}

void SceneRenderer::SetTextRasterizer(TextRasterizer* rasterizer) {
    state->text = rasterizer;
}

const RenderStats& SceneRenderer::Stats() const {
    return state->stats;
}

void SceneRenderer::SetAssetsRoot(const std::filesystem::path& root) {
    state->assetsRoot = root;
}

void SceneRenderer::AddPass(RenderPass& pass) {
    state->passes.push_back(&pass);
}

void SceneRenderer::RemovePass(RenderPass& pass) {
    std::erase(state->passes, &pass);
}

void SceneRenderer::Begin2D() {
    state->Begin2D();
}

void SceneRenderer::End2D() {
    state->End2D();
}

void SceneRenderer::DrawQuad2D(Rect rect, Rect uv, unsigned texture, Color color) {
    state->DrawQuad2D(rect, uv, texture, color);
}

TextureView SceneRenderer::LoadTexture(const std::string& path) {
    const Texture& t = state->LoadTexture(path);
    return {t.id, t.width, t.height};
}

TextureView SceneRenderer::White() const {
    return {state->white, 1, 1};
}

std::optional<TextureView> SceneRenderer::TextTexture(const std::string& line, int pixelSize) {
    if (const Texture* t = state->LabelTexture(line, pixelSize)) {
        return TextureView{t->id, t->width, t->height};
    }
    return std::nullopt;
}

void SceneRenderer::Render() {
    SceneHost* host = SceneHost::Active();
    if (host == nullptr) {
        return;
    }
    RenderScene(host->GetScene());
}

void SceneRenderer::RenderScene(Scene& scene) {
    // The settings, debug lines and hooks read while drawing are those of the engine that runs the scene.
    const EngineContext::Scope scope(scene.Context());
    State& s = *state;
    const auto start = std::chrono::steady_clock::now();
    ++s.frame;
    s.stats = RenderStats{};
    s.scene = &scene;
    std::vector<Camera*> cameras = scene.FindObjectsOfType<Camera>();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // A hook may destroy or switch off a camera that has not rendered yet.
    std::vector<Ref<Camera>> order(cameras.begin(), cameras.end());
    bool first = true;
    for (const Ref<Camera>& ref : order) {
        Camera* camera = ref.Get();
        if (camera == nullptr || !camera->IsActiveAndEnabled() || camera->IsDestroying()) {
            continue;
        }
        camera->Render([&](Camera& c) {
            s.DrawCamera(c, first);
            if (debugLines) {
                const Mat4 viewProjection = ProjectionMatrix(c) * ViewMatrix(c);
                s.DrawLines(viewProjection);
            }
        });
        first = false;
    }
    if (first) {
        // No camera: nothing of the world shows, the interface still does.
        glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
        glViewport(0, 0, s.width, s.height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Passes may add or remove passes: walk a copy.
    const std::vector<RenderPass*> passes = s.passes;
    for (RenderPass* pass : passes) {
        pass->Draw(*this, scene);
    }
    s.DrawOverlay(overlay);
    s.Evict();
    s.stats.renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace powder
