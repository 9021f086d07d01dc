#include "engine/render/DrawListBuilder.h"

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Drawables.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureSource.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace powder {

namespace {

void WriteColor(float* out, Color c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

Mesh BuildCoarseSphere() {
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

DrawListBuilder::DrawListBuilder() : sphere(Mesh::Primitive("Sphere")), coarseSphere(BuildCoarseSphere()) {
    for (const char* name : {"Cube", "Sphere", "Quad", "Cylinder", "Plane", "Capsule"}) {
        primitives.push_back(Mesh::Primitive(name));
    }
}

void DrawListBuilder::Build(const Scene& scene, const Camera& camera, TextureSource& textures, bool debugLines,
                            DrawList& list) {
    list.Clear();
    view = Mat4::View(camera);
    list.view = view;
    list.viewProjection = Mat4::Projection(camera) * view;
    const Quaternion rotation = camera.GetTransform().Rotation();
    list.cameraRight = rotation * Vector3::right();
    list.cameraUp = rotation * Vector3::up();
    list.cameraForward = rotation * Vector3::forward();
    orthographic = camera.orthographic;
    pixelsPerUnit = static_cast<float>(camera.pixelHeight) /
                    (2.0f * (orthographic ? std::max(camera.orthographicSize, 1e-6f)
                                          : std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad)));
    drawables = Drawables::Of(scene);
    if (drawables == nullptr) {
        return;
    }
    const SceneHost* host = scene.Host();
    list.time = host != nullptr ? host->Now() : 0.0;
    drawables->Refresh(list.time, RenderSettings::marksGeneration);
    list.grains = &drawables->Grains();
    CollectLighting(list);
    CollectMeshes(textures, list);
    CollectModels(textures, list);
    CollectSprites(textures, list);
    CollectWorldText(textures, list);
    CollectParticles(textures, list);
    if (debugLines) {
        CollectLines(list);
    }
    Finish(list);
}

namespace {

/// Drawn unless being destroyed (the lists hold only what is enabled on active objects) or a hole.
template <class T>
bool Live(const T* item) {
    return item != nullptr && !item->IsDestroying();
}

} // namespace

void DrawListBuilder::AddInstance(TextureSource& textures, DrawList& list, const Mesh& source, const Material& material,
                                  Vector3 position, const Quaternion& rotation, Vector3 scale, bool castsShadow) {
    const unsigned texture =
        material.mainTexture.empty() ? textures.White().id : textures.File(material.mainTexture).id;
    const bool translucent = material.color.a < opaqueAlpha;
    const DrawList::Shading shading = material.shader == "Unlit" ? DrawList::Shading::Unlit : DrawList::Shading::Lit;
    const DrawList::BatchKey key{translucent ? DrawList::Queue::Translucent : DrawList::Queue::Opaque, shading, &source,
                                 texture, scale.x * scale.y * scale.z < 0.0f};
    // Neighbours mostly share a batch: look the batch up only when the key changes.
    if (lastBatch == nullptr || !(key == lastKey)) {
        lastBatch = &list.meshBatches[key];
        lastKey = key;
    }
    DrawList::MeshBatch& batch = *lastBatch;
    DrawList::MeshInstance& instance = batch.instances.emplace_back();
    Mat4::WriteTrs(instance.model, position, rotation, scale);
    WriteColor(instance.color, material.color);
    instance.uvScaleOffset[0] = material.mainTextureScale.x;
    instance.uvScaleOffset[1] = material.mainTextureScale.y;
    const float t = static_cast<float>(std::fmod(list.time, 3600.0));
    instance.uvScaleOffset[2] = material.mainTextureOffset.x + material.mainTextureScroll.x * t;
    instance.uvScaleOffset[3] = material.mainTextureOffset.y + material.mainTextureScroll.y * t;
    const float depth = view.DepthOf(position);
    if (translucent) {
        batch.depths.push_back(depth);
    }
    if (&source == sphere) {
        const float extent = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        const float pixels = orthographic ? extent * pixelsPerUnit : extent * pixelsPerUnit / std::max(depth, 1e-3f);
        batch.largestPixels = std::max(batch.largestPixels, pixels);
    }
    if (castsShadow && shadowing && !translucent) {
        DrawList::MeshBatch& shadow = list.shadowBatches[DrawList::BatchKey{
            DrawList::Queue::Opaque, DrawList::Shading::Unlit, &source, textures.White().id, false}];
        DrawList::MeshInstance& flat = shadow.instances.emplace_back();
        Mat4 model;
        std::memcpy(model.m, instance.model, sizeof(model.m));
        const Mat4 flattened = shadowProjection * model;
        std::memcpy(flat.model, flattened.m, sizeof(flat.model));
        WriteColor(flat.color, list.shadowColor);
        flat.uvScaleOffset[0] = flat.uvScaleOffset[1] = 1.0f;
        flat.uvScaleOffset[2] = flat.uvScaleOffset[3] = 0.0f;
    }
}

void DrawListBuilder::PrepareShadows(DrawList& list) {
    const Vector3 light = list.lighting.direction;
    // A light that grazes the ground casts no useful shadow; without a light there is none.
    shadowing = RenderSettings::shadows &&
                std::max({list.lighting.color.r, list.lighting.color.g, list.lighting.color.b}) > 0.0f &&
                light.y < -0.2f;
    list.shadowColor = RenderSettings::shadowColor;
    if (!shadowing) {
        return;
    }
    // Along the light onto the plane y = h: p - light * (p.y - h) / light.y.
    const float h = RenderSettings::shadowPlaneY;
    const float sx = light.x / light.y * RenderSettings::shadowLength;
    const float sz = light.z / light.y * RenderSettings::shadowLength;
    shadowProjection = Mat4::Identity();
    shadowProjection.at(0, 1) = -sx;
    shadowProjection.at(0, 3) = h * sx;
    shadowProjection.at(1, 1) = 0.0f;
    shadowProjection.at(1, 3) = h;
    shadowProjection.at(2, 1) = -sz;
    shadowProjection.at(2, 3) = h * sz;
}

void DrawListBuilder::CollectMeshes(TextureSource& textures, DrawList& list) {
    PrepareShadows(list);
    lastBatch = nullptr;
    for (const MeshRenderer* renderer : drawables->Meshes()) {
        if (!Live(renderer)) {
            continue;
        }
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
        const Transform& t = renderer->GetTransform();
        AddInstance(textures, list, source, material, t.Position(), t.Rotation(), t.LossyScale(), false);
    }
}

void DrawListBuilder::CollectModels(TextureSource& textures, DrawList& list) {
    lastBatch = nullptr;
    for (const ModelRenderer* model : drawables->models.Items()) {
        if (!Live(model)) {
            continue;
        }
        const Transform& t = model->GetTransform();
        const Vector3 origin = t.Position();
        const Quaternion turn = t.Rotation();
        const Vector3 objectScale = model->followScale ? t.LossyScale() : Vector3::one();
        for (const ModelRenderer::Part& part : model->parts) {
            if (!part.visible || part.mesh == nullptr || part.mesh->triangles.empty() || part.material == nullptr ||
                part.material->color.a <= 0.0f) {
                continue;
            }
            const Vector3 offset = Vector3::Scale(objectScale, part.position);
            AddInstance(textures, list, *part.mesh, *part.material, origin + turn * offset, turn * part.rotation,
                        Vector3::Scale(objectScale, part.scale), part.castsShadow);
        }
    }
}

void DrawListBuilder::CollectSprites(TextureSource& textures, DrawList& list) {
    std::vector<const SpriteRenderer*>& sprites = spriteScratch;
    sprites.clear();
    for (const SpriteRenderer* sprite : drawables->sprites.Items()) {
        if (Live(sprite)) {
            sprites.push_back(sprite);
        }
    }
    std::stable_sort(sprites.begin(), sprites.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    const Mesh* quad = Mesh::Primitive("Quad");
    for (const SpriteRenderer* renderer : sprites) {
        const Sprite* sprite = renderer->sprite.Get();
        if (sprite == nullptr || renderer->color.a <= 0.0f) {
            continue;
        }
        const TextureView texture = textures.File(sprite->texture);
        Rect rect = sprite->rect;
        if (rect.width <= 0.0f || rect.height <= 0.0f) {
            rect = Rect(0.0f, 0.0f, static_cast<float>(texture.width), static_cast<float>(texture.height));
        }
        const float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 100.0f;
        const Transform& t = renderer->GetTransform();
        Vector3 scale = t.LossyScale();
        scale.x *= rect.width / ppu * (renderer->flipX ? -1.0f : 1.0f);
        scale.y *= rect.height / ppu * (renderer->flipY ? -1.0f : 1.0f);
        DrawList::MeshBatch& batch = list.meshBatches[DrawList::BatchKey{
            DrawList::Queue::Translucent, DrawList::Shading::Unlit, quad, texture.id, false}];
        DrawList::MeshInstance& instance = batch.instances.emplace_back();
        const Vector3 position = t.Position();
        Mat4::WriteTrs(instance.model, position, t.Rotation(), scale);
        WriteColor(instance.color, renderer->color);
        const float tw = static_cast<float>(texture.width);
        const float th = static_cast<float>(texture.height);
        instance.uvScaleOffset[0] = rect.width / tw;
        instance.uvScaleOffset[1] = rect.height / th;
        instance.uvScaleOffset[2] = rect.x / tw;
        instance.uvScaleOffset[3] = rect.y / th;
        // Sorting order first, distance among equals: a large step per order keeps them apart.
        batch.depths.push_back(view.DepthOf(position) - static_cast<float>(renderer->sortingOrder) * 1e6f);
    }
}

void DrawListBuilder::CollectWorldText(TextureSource& textures, DrawList& list) {
    const Mesh* quad = Mesh::Primitive("Quad");
    for (const TextMesh* label : drawables->texts.Items()) {
        if (!Live(label)) {
            continue;
        }
        if (label->color.a <= 0.0f || label->text.empty()) {
            continue;
        }
        const Transform& t = label->GetTransform();
        const Vector3 scale = t.LossyScale();
        const float lineUnits = static_cast<float>(label->fontSize) * label->characterSize / 100.0f;
        const Vector3 position = t.Position();
        const float depth = view.DepthOf(position);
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
            if (const std::optional<TextureView> texture = textures.Label(line, pixelSize)) {
                const float unitsPerPixel = lineUnits / (static_cast<float>(pixelSize) * 1.17f);
                const float w = static_cast<float>(texture->width) * unitsPerPixel;
                const float h = static_cast<float>(texture->height) * unitsPerPixel;
                const float centreX = w * 0.5f - TextRasterizer::AlignmentShift(label->alignment, w);
                const float centreY = top - lineUnits * 0.5f;
                const Vector3 centre = position + right * (centreX * scale.x) + up * (centreY * scale.y);
                DrawList::MeshBatch& batch = list.meshBatches[DrawList::BatchKey{
                    DrawList::Queue::Translucent, DrawList::Shading::Unlit, quad, texture->id, false}];
                DrawList::MeshInstance& instance = batch.instances.emplace_back();
                // The quad faces -Z: it reads the right way round to a viewer looking along the label's forward.
                Mat4::WriteTrs(instance.model, centre, rotation, Vector3(w * scale.x, h * scale.y, 1.0f));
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

void DrawListBuilder::CollectParticles(TextureSource& textures, DrawList& list) {
    particleDepths.clear();
    for (auto& [key, entries] : particleBatches) {
        entries.clear();
    }
    std::size_t total = 0;
    for (const ParticleSystem* system : drawables->particles.Items()) {
        if (!Live(system)) {
            continue;
        }
        if (system->GetParticles(particleScratch) == 0) {
            continue;
        }
        const Material& material = system->renderer.sharedMaterial();
        const unsigned texture =
            material.mainTexture.empty() ? textures.SoftDisc().id : textures.File(material.mainTexture).id;
        auto& entries = particleBatches[{texture, material.shader == "Additive"}];
        const Transform& t = system->GetTransform();
        const bool local = system->main.simulationSpace == ParticleSystem::SimulationSpace::Local;
        for (const ParticleSystem::Particle& p : particleScratch) {
            const Vector3 world = local ? t.TransformPoint(p.position) : p.position;
            const Color c = p.GetCurrentColor(*system).ToColor() * material.color;
            const float size = p.GetCurrentSize(*system);
            if (c.a <= 0.0f || size <= 0.0f) {
                continue;
            }
            entries.emplace_back(view.DepthOf(world),
                                 DrawList::ParticleInstance{{world.x, world.y, world.z, size}, {c.r, c.g, c.b, c.a}});
            ++total;
        }
    }
    if (total == 0) {
        return;
    }
    list.particles.reserve(total);
    for (auto& [key, entries] : particleBatches) {
        if (entries.empty()) {
            continue;
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        list.particleRanges.push_back({key.first, list.particles.size(), entries.size(), key.second});
        for (const auto& entry : entries) {
            list.particles.push_back(entry.second);
            particleDepths.push_back(entry.first);
        }
    }
}

void DrawListBuilder::CollectLines(DrawList& list) {
    for (const DebugDraw::Line& l : DebugDraw::Lines()) {
        std::vector<DrawList::LineVertex>& out = l.depthTest ? list.depthTestedLines : list.overlaidLines;
        const Color c = l.color;
        out.push_back({{l.start.x, l.start.y, l.start.z}, {c.r, c.g, c.b, c.a}});
        out.push_back({{l.end.x, l.end.y, l.end.z}, {c.r, c.g, c.b, c.a}});
    }
}

void DrawListBuilder::CollectLighting(DrawList& list) const {
    DrawList::Lighting& lighting = list.lighting;
    lighting.direction = Vector3::down();
    lighting.color = Color::clear();
    for (const Light* light : drawables->lights.Items()) {
        if (!Live(light)) {
            continue;
        }
        if (light->type == Light::Type::Directional) {
            lighting.direction = light->GetTransform().Forward().normalized();
            lighting.color = light->color * light->intensity;
            break;
        }
    }
    lighting.ambient = RenderSettings::ambientLight;
    lighting.fog = RenderSettings::fog;
    lighting.fogStart = RenderSettings::fogStartDistance;
    lighting.fogEnd = RenderSettings::fogEndDistance;
    lighting.fogColor = RenderSettings::fogColor;
}

void DrawListBuilder::Finish(DrawList& list) {
    std::size_t firstInstance = 0;
    for (auto& entry : list.meshBatches) {
        // A named reference rather than a structured binding: clang 14 cannot capture bindings in lambdas.
        DrawList::MeshBatch& batch = entry.second;
        const DrawList::BatchKey& key = entry.first;
        const bool coarse = key.mesh == sphere && batch.largestPixels <= coarseSpherePixels;
        batch.mesh = coarse ? &coarseSphere : key.mesh;
        batch.fixedMesh = coarse || std::find(primitives.begin(), primitives.end(), key.mesh) != primitives.end();
        batch.firstInstance = firstInstance;
        firstInstance += batch.instances.size();
        if (batch.depths.empty()) {
            continue;
        }
        orderScratch.resize(batch.instances.size());
        for (std::size_t i = 0; i < orderScratch.size(); ++i) {
            orderScratch[i] = i;
        }
        std::stable_sort(orderScratch.begin(), orderScratch.end(),
                         [&](std::size_t a, std::size_t b) { return batch.depths[a] > batch.depths[b]; });
        sortScratch.resize(orderScratch.size());
        depthScratch.resize(orderScratch.size());
        for (std::size_t i = 0; i < orderScratch.size(); ++i) {
            sortScratch[i] = batch.instances[orderScratch[i]];
            depthScratch[i] = batch.depths[orderScratch[i]];
        }
        batch.instances.swap(sortScratch);
        batch.depths.swap(depthScratch);
    }
    for (auto& entry : list.shadowBatches) {
        DrawList::MeshBatch& batch = entry.second;
        batch.mesh = entry.first.mesh;
        batch.fixedMesh = true;
        batch.firstInstance = firstInstance;
        firstInstance += batch.instances.size();
    }
    OrderTranslucent(list);
}

void DrawListBuilder::OrderTranslucent(DrawList& list) {
    // Each batch and each particle range is far to near already; merged by depth, a stretch of one source stays in
    // its own order, so every run is a contiguous range of that source.
    translucentItems.clear();
    std::uint32_t source = 0;
    sources.clear();
    for (const auto& entry : list.meshBatches) {
        const DrawList::MeshBatch& batch = entry.second;
        if (entry.first.queue != DrawList::Queue::Translucent || batch.instances.empty()) {
            continue;
        }
        sources.push_back({&entry.first, &batch, 0, false});
        for (std::size_t i = 0; i < batch.instances.size(); ++i) {
            translucentItems.push_back({batch.depths[i], source, static_cast<std::uint32_t>(i)});
        }
        ++source;
    }
    for (const DrawList::ParticleRange& range : list.particleRanges) {
        sources.push_back({nullptr, nullptr, range.texture, range.additive});
        for (std::size_t i = range.first; i < range.first + range.count; ++i) {
            translucentItems.push_back({particleDepths[i], source, static_cast<std::uint32_t>(i)});
        }
        ++source;
    }
    std::stable_sort(translucentItems.begin(), translucentItems.end(),
                     [](const TranslucentItem& a, const TranslucentItem& b) { return a.depth > b.depth; });
    for (const TranslucentItem& item : translucentItems) {
        if (!list.translucentRuns.empty()) {
            DrawList::TranslucentRun& last = list.translucentRuns.back();
            if (lastSource == item.source && last.first + last.count == item.index) {
                ++last.count;
                continue;
            }
        }
        const Source& s = sources[item.source];
        list.translucentRuns.push_back({s.key, s.batch, s.texture, item.index, 1, s.additive});
        lastSource = item.source;
    }
}

} // namespace powder
