#include "engine/render/DrawListBuilder.h"

#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TextureSource.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a scene gathers into a draw list, without a GL context: these tests run wherever the engine builds.
namespace powder {
namespace {

/// Hands out texture handles in the order asked for, as a GL driver names new textures, and remembers the asks.
class FakeTextures final : public TextureSource {
public:
    static constexpr unsigned white = 1;
    static constexpr unsigned softDisc = 2;

    /// Every image file is this size unless given one.
    std::map<std::string, std::pair<int, int>> sizes;
    std::vector<std::pair<std::string, int>> labelsAsked;

    TextureView File(const std::string& path) override {
        auto [it, added] = files.try_emplace(path, next);
        if (added) {
            ++next;
        }
        const auto size = sizes.contains(path) ? sizes[path] : std::pair<int, int>{64, 64};
        return {it->second, size.first, size.second};
    }
    /// Ten pixels per character across, the pixel size high.
    std::optional<TextureView> Label(const std::string& line, int pixelSize) override {
        labelsAsked.emplace_back(line, pixelSize);
        if (line.empty()) {
            return std::nullopt;
        }
        auto [it, added] = files.try_emplace("label:" + line, next);
        if (added) {
            ++next;
        }
        return TextureView{it->second, static_cast<int>(line.size()) * 10, pixelSize};
    }
    TextureView White() const override { return {white, 1, 1}; }
    TextureView SoftDisc() const override { return {softDisc, 32, 32}; }

private:
    std::map<std::string, unsigned> files;
    unsigned next = 10;
};

/// An engine, a camera 10 above the origin looking down on a 100 by 100 target showing 10 by 10 units (10 pixels a
/// unit), and a builder.
struct Gathering {
    Engine engine;
    Camera& camera = Camera::CreateTopDown(engine.GetScene(), 10.0f);
    FakeTextures textures;
    DrawListBuilder builder;
    DrawList list;

    Gathering() {
        camera.pixelWidth = 100;
        camera.pixelHeight = 100;
        camera.orthographicSize = 5.0f;
    }

    MeshRenderer& Shape(const char* primitive, Vector3 position, Color color, Vector3 scale = Vector3::one(),
                        Transform* parent = nullptr) {
        SceneObject& object = engine.GetScene().CreateObject(primitive);
        if (parent != nullptr) {
            object.GetTransform().SetParent(parent);
        }
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(scale);
        object.AddComponent<MeshFilter>()->primitive = primitive;
        MeshRenderer& renderer = *object.AddComponent<MeshRenderer>();
        renderer.material().color = color;
        return renderer;
    }

    void Build(bool debugLines = false) { builder.Build(engine.GetScene(), camera, textures, debugLines, list); }

    /// The batches that hold instances, in drawing order.
    std::vector<std::pair<DrawList::BatchKey, const DrawList::MeshBatch*>> Drawn() const {
        std::vector<std::pair<DrawList::BatchKey, const DrawList::MeshBatch*>> out;
        for (const auto& [key, batch] : list.meshBatches) {
            if (!batch.instances.empty()) {
                out.emplace_back(key, &batch);
            }
        }
        return out;
    }
};

Color ColorOf(const DrawList::MeshInstance& instance) {
    return {instance.color[0], instance.color[1], instance.color[2], instance.color[3]};
}

Vector3 PositionOf(const DrawList::MeshInstance& instance) {
    return {instance.model[12], instance.model[13], instance.model[14]};
}

TEST(DrawListBuilder, RenderersShareABatchByMeshTextureTranslucencyAndMirroringWhateverTheirColours) {
    Gathering g;
    const Mesh* cube = Mesh::Primitive("Cube");
    const Mesh* sphere = Mesh::Primitive("Sphere");
    g.Shape("Cube", {-3, 0, 0}, Color::red());
    g.Shape("Cube", {-2, 0, 0}, Color::green());
    g.Shape("Cube", {-1, 0, 0}, Color::blue()).material().mainTextureOffset = {0.5f, 0.25f};
    // Two negative axes turn twice: no mirroring.
    g.Shape("Cube", {0, 0, 0}, Color::white(), {-1, -1, 1});
    g.Shape("Cube", {1, 0, 0}, Color::white(), {-1, 1, 1});
    g.Shape("Cube", {2, 0, 0}, Color::white()).material().mainTexture = "stone.png";
    g.Shape("Cube", {3, 0, 0}, Color(1, 1, 1, 0.5f));
    g.Shape("Cube", {4, 0, 0}, Color(1, 0, 0, 0.998f));
    g.Shape("Sphere", {0, 0, 3}, Color::white());
    g.Build();

    using Queue = DrawList::Queue;
    using Shading = DrawList::Shading;
    const struct {
        DrawList::BatchKey key;
        std::size_t instances;
    } expected[] = {
        {{Queue::Opaque, Shading::Lit, cube, FakeTextures::white, false}, 4},
        {{Queue::Opaque, Shading::Lit, cube, FakeTextures::white, true}, 1},
        {{Queue::Opaque, Shading::Lit, cube, 10, false}, 1},
        {{Queue::Opaque, Shading::Lit, sphere, FakeTextures::white, false}, 1},
        {{Queue::Translucent, Shading::Lit, cube, FakeTextures::white, false}, 2},
    };
    // The map orders by mesh address, so the cube and sphere batches may come either way round.
    const auto drawn = g.Drawn();
    ASSERT_EQ(drawn.size(), std::size(expected));
    for (const auto& e : expected) {
        const auto it = g.list.meshBatches.find(e.key);
        ASSERT_NE(it, g.list.meshBatches.end()) << "texture " << e.key.texture << " mirrored " << e.key.mirrored;
        EXPECT_EQ(it->second.instances.size(), e.instances)
            << "texture " << e.key.texture << " mirrored " << e.key.mirrored;
    }
    EXPECT_EQ(drawn.back().first.queue, Queue::Translucent) << "translucent batches after every opaque one";
    EXPECT_EQ(g.list.MeshInstanceCount(), 9u);
}

TEST(DrawListBuilder, LeavesOutWhatIsNotDrawn) {
    const struct {
        const char* what;
        void (*hide)(Gathering&, MeshRenderer&);
    } cases[] = {
        {"a disabled renderer", [](Gathering&, MeshRenderer& r) { r.SetEnabled(false); }},
        {"an inactive object", [](Gathering&, MeshRenderer& r) { r.GetSceneObject().SetActive(false); }},
        {"a child of an inactive object",
         [](Gathering& g, MeshRenderer& r) {
             SceneObject& parent = g.engine.GetScene().CreateObject("Parent");
             r.GetTransform().SetParent(&parent.GetTransform());
             parent.SetActive(false);
         }},
        {"a renderer destroyed this frame", [](Gathering& g, MeshRenderer& r) { g.engine.Destroy(r); }},
        {"a wholly transparent colour", [](Gathering&, MeshRenderer& r) { r.material().color.a = 0.0f; }},
        {"no mesh filter",
         [](Gathering& g, MeshRenderer& r) {
             g.engine.DestroyImmediate(*r.GetSceneObject().GetComponent<MeshFilter>());
         }},
        {"an unknown primitive",
         [](Gathering&, MeshRenderer& r) { r.GetSceneObject().GetComponent<MeshFilter>()->primitive = "Teapot"; }},
        {"a mesh without triangles",
         [](Gathering&, MeshRenderer& r) {
             MeshFilter& filter = *r.GetSceneObject().GetComponent<MeshFilter>();
             filter.primitive.clear();
             filter.mesh().vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
         }},
    };
    for (const auto& c : cases) {
        Gathering g;
        g.Shape("Cube", {-2, 0, 0}, Color::green());
        c.hide(g, g.Shape("Cube", {2, 0, 0}, Color::red()));
        g.Build();
        const auto drawn = g.Drawn();
        ASSERT_EQ(drawn.size(), 1u) << c.what;
        ASSERT_EQ(drawn[0].second->instances.size(), 1u) << c.what;
        EXPECT_EQ(ColorOf(drawn[0].second->instances[0]), Color::green()) << c.what;
    }
}

TEST(DrawListBuilder, OpaqueInstancesFollowTheHierarchyAndTranslucentOnesRunFarToNear) {
    Gathering g;
    // Depth first: a parent, then its children in order, then the next root.
    Transform& a = g.Shape("Cube", {0, 0, 0}, Color(0.1f, 0, 0)).GetTransform();
    g.Shape("Cube", {1, 0, 0}, Color(0.2f, 0, 0), Vector3::one(), &a);
    Transform& c = g.Shape("Cube", {2, 0, 0}, Color(0.3f, 0, 0), Vector3::one(), &a).GetTransform();
    g.Shape("Cube", {3, 0, 0}, Color(0.4f, 0, 0), Vector3::one(), &c);
    g.Shape("Cube", {4, 0, 0}, Color(0.5f, 0, 0));
    // Translucent ones at heights 1, 3 and 2 below a camera at 10: 9, 7 and 8 away.
    g.Shape("Cube", {0, 1, 0}, Color(0, 0, 0.1f, 0.5f));
    g.Shape("Cube", {0, 3, 0}, Color(0, 0, 0.3f, 0.5f));
    g.Shape("Cube", {0, 2, 0}, Color(0, 0, 0.2f, 0.5f));
    g.Build();
    const auto drawn = g.Drawn();
    ASSERT_EQ(drawn.size(), 2u);

    const std::vector<DrawList::MeshInstance>& opaque = drawn[0].second->instances;
    ASSERT_EQ(opaque.size(), 5u);
    for (std::size_t i = 0; i < opaque.size(); ++i) {
        EXPECT_FLOAT_EQ(opaque[i].color[0], 0.1f * static_cast<float>(i + 1)) << "instance " << i;
    }
    EXPECT_TRUE(drawn[0].second->depths.empty()) << "opaque instances need no sorting";

    const DrawList::MeshBatch& translucent = *drawn[1].second;
    ASSERT_EQ(translucent.instances.size(), 3u);
    const float heights[] = {1.0f, 2.0f, 3.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(PositionOf(translucent.instances[i]).y, heights[i]) << "far to near, instance " << i;
        EXPECT_FLOAT_EQ(translucent.depths[i], 10.0f - heights[i]) << "each depth stays with its instance";
    }
}

TEST(DrawListBuilder, AnInstanceCarriesItsTransformColourAndTextureScaleAndOffset) {
    Gathering g;
    MeshRenderer& r = g.Shape("Cube", {1, 2, 3}, Color(0.25f, 0.5f, 0.75f), {2, 3, 4});
    // A quarter turn about Y takes +X to -Z and +Z to +X.
    r.GetTransform().SetEulerAngles({0, 90, 0});
    r.material().mainTextureScale = {2.0f, 0.5f};
    r.material().mainTextureOffset = {0.125f, 0.75f};
    g.Build();
    const auto drawn = g.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    const DrawList::MeshInstance& instance = drawn[0].second->instances.at(0);
    const float model[16] = {0, 0, -2, 0, 0, 3, 0, 0, 4, 0, 0, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(instance.model[i], model[i], 1e-5f) << "model element " << i;
    }
    EXPECT_EQ(ColorOf(instance), Color(0.25f, 0.5f, 0.75f));
    const float uv[4] = {2.0f, 0.5f, 0.125f, 0.75f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(instance.uvScaleOffset[i], uv[i]) << "scale, then offset: " << i;
    }
    // The list's view puts the cube's centre 8 in front of the camera.
    EXPECT_FLOAT_EQ(g.list.view.DepthOf({1, 2, 3}), 8.0f);
}

TEST(DrawListBuilder, SpheresThatShowSmallDrawTheCoarseSphere) {
    const Mesh* sphere = Mesh::Primitive("Sphere");
    const struct {
        std::vector<float> diameters;
        bool orthographic;
        float height;
        bool coarse;
    } cases[] = {
        // Ten pixels a unit: up to 2.4 units across counts as small.
        {{0.1f}, true, 0.0f, true},
        {{2.3f}, true, 0.0f, true},
        {{2.5f}, true, 0.0f, false},
        {{0.1f, 0.1f, 3.0f, 0.1f}, true, 0.0f, false},
        // In perspective (87 pixels a unit 1 away) the same sphere shows twice as large half as far away.
        {{2.0f}, false, 0.0f, true},
        {{2.0f}, false, 5.0f, false},
    };
    for (const auto& c : cases) {
        Gathering g;
        g.camera.orthographic = c.orthographic;
        for (const float d : c.diameters) {
            g.Shape("Sphere", {0, c.height, 0}, Color::white(), Vector3::one() * d);
        }
        g.Build();
        const auto drawn = g.Drawn();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].first.mesh, sphere) << "batched as the sphere it is";
        EXPECT_EQ(drawn[0].second->mesh, c.coarse ? &g.builder.CoarseSphere() : sphere)
            << c.diameters.size() << " spheres, the first " << c.diameters[0];
        EXPECT_TRUE(drawn[0].second->fixedMesh);
    }
}

TEST(DrawListBuilder, OnlyBuiltInMeshesAreTakenAsNeverChanging) {
    Gathering g;
    g.Shape("Cube", {-2, 0, 0}, Color::white());
    MeshRenderer& own = g.Shape("", {2, 0, 0}, Color::white());
    Mesh& mesh = own.GetSceneObject().GetComponent<MeshFilter>()->mesh();
    mesh.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    mesh.triangles = {0, 1, 2};
    g.Build();
    const auto drawn = g.Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    for (const auto& [key, batch] : drawn) {
        EXPECT_EQ(batch->mesh, key.mesh);
        EXPECT_EQ(batch->fixedMesh, key.mesh != &mesh) << "an own mesh is checked for edits";
    }
}

TEST(DrawListBuilder, SpritesDrawAsTranslucentQuadsInSortingOrderThenFarToNear) {
    Gathering g;
    g.textures.sizes["leaf.png"] = {200, 100};
    auto sprite = std::make_unique<Sprite>();
    sprite->texture = "leaf.png";
    sprite->pixelsPerUnit = 100.0f;
    const struct {
        float height;
        int sortingOrder;
        bool flipX;
    } sprites[] = {{5.0f, 1, false}, {1.0f, 0, true}, {2.0f, 0, false}, {0.0f, 2, false}};
    for (const auto& s : sprites) {
        SceneObject& object = g.engine.GetScene().CreateObject("Sprite");
        object.GetTransform().SetPosition({0, s.height, 0});
        SpriteRenderer& renderer = *object.AddComponent<SpriteRenderer>();
        renderer.sprite = Ref<Sprite>(sprite.get());
        renderer.sortingOrder = s.sortingOrder;
        renderer.flipX = s.flipX;
    }
    g.Build();
    const auto drawn = g.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].first, (DrawList::BatchKey{DrawList::Queue::Translucent, DrawList::Shading::Unlit,
                                                  Mesh::Primitive("Quad"), 10, false}));
    const std::vector<DrawList::MeshInstance>& quads = drawn[0].second->instances;
    ASSERT_EQ(quads.size(), 4u);
    // Lower orders first; within an order the farther (lower) one first.
    const float order[] = {1.0f, 2.0f, 5.0f, 0.0f};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(PositionOf(quads[i]).y, order[i]) << "quad " << i;
    }
    // The whole 200 by 100 picture at 100 pixels a unit: 2 by 1 units, mirrored across when flipped.
    EXPECT_FLOAT_EQ(quads[0].model[0], -2.0f);
    EXPECT_FLOAT_EQ(quads[1].model[0], 2.0f);
    EXPECT_FLOAT_EQ(quads[1].model[5], 1.0f);
    EXPECT_FLOAT_EQ(quads[1].uvScaleOffset[0], 1.0f);
}

TEST(DrawListBuilder, WorldLabelsAskForTextAtTheSizeTheyShowAndDrawALineEach) {
    Gathering g;
    SceneObject& object = g.engine.GetScene().CreateObject("Caption");
    object.GetTransform().SetPosition({1, 0, 1});
    TextMesh& caption = *object.AddComponent<TextMesh>();
    caption.text = "GO\nNOW";
    // Lines 2 units high, at 10 pixels a unit: set at 20 pixels.
    caption.fontSize = 200;
    caption.characterSize = 1.0f;
    g.Build();
    EXPECT_EQ(g.textures.labelsAsked, (std::vector<std::pair<std::string, int>>{{"GO", 20}, {"NOW", 20}}));
    const auto drawn = g.Drawn();
    ASSERT_EQ(drawn.size(), 2u) << "a texture, so a batch, for each line";
    for (const auto& [key, batch] : drawn) {
        EXPECT_EQ(key.queue, DrawList::Queue::Translucent);
        EXPECT_EQ(key.shading, DrawList::Shading::Unlit);
        EXPECT_EQ(batch->instances.size(), 1u);
    }
    // The first line above the label's position, the second below it.
    EXPECT_GT(PositionOf(drawn[0].second->instances[0]).y, 1.0f - 1e-4f);
    EXPECT_FLOAT_EQ(PositionOf(drawn[0].second->instances[0]).y - PositionOf(drawn[1].second->instances[0]).y, 2.0f);

    caption.SetEnabled(false);
    g.textures.labelsAsked.clear();
    g.Build();
    EXPECT_TRUE(g.textures.labelsAsked.empty());
    EXPECT_TRUE(g.Drawn().empty());
}

TEST(DrawListBuilder, ParticlesRunFarToNearInOneRangePerTexture) {
    Gathering g;
    auto system = [&](const char* texture, Vector3 position) -> ParticleSystem& {
        SceneObject& object = g.engine.GetScene().CreateObject("Sparks");
        object.GetTransform().SetPosition(position);
        ParticleSystem& s = *object.AddComponent<ParticleSystem>();
        s.emission.enabled = false;
        s.renderer.material().mainTexture = texture;
        return s;
    };
    auto particle = [](Vector3 position, float size, Color color) {
        ParticleSystem::Particle p;
        p.position = position;
        p.startSize = size;
        p.startColor = Color32::FromColor(color);
        p.startLifetime = 10.0f;
        p.remainingLifetime = 10.0f;
        return p;
    };
    // Local space: the first system's particles sit 3 above its position, 2 above the ground.
    ParticleSystem& dots = system("", {0, -1, 0});
    dots.SetParticles({particle({0, 3, 0}, 1.0f, Color::white()), particle({0, 0, 0}, 1.0f, Color::white()),
                       particle({0, 1, 0}, 0.0f, Color::white()), particle({0, 1, 0}, 1.0f, Color::clear())});
    ParticleSystem& smoke = system("smoke.png", {0, 0, 0});
    smoke.SetParticles({particle({1, 4, 0}, 2.0f, Color::gray())});
    ParticleSystem& more = system("", {5, 0, 0});
    more.SetParticles({particle({0, 1, 0}, 0.5f, Color::red())});
    g.Build();

    ASSERT_EQ(g.list.particleRanges.size(), 2u);
    const DrawList::ParticleRange soft = g.list.particleRanges[0];
    EXPECT_EQ(soft.texture, FakeTextures::softDisc) << "particles without a texture are soft dots";
    ASSERT_EQ(soft.count, 3u) << "none without size or alpha";
    const float heights[] = {-1.0f, 1.0f, 2.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(g.list.particles[soft.first + i].positionSize[1], heights[i]) << "far to near, " << i;
    }
    const DrawList::ParticleRange textured = g.list.particleRanges[1];
    EXPECT_EQ(textured.texture, 10u);
    ASSERT_EQ(textured.count, 1u);
    const DrawList::ParticleInstance& p = g.list.particles[textured.first];
    EXPECT_FLOAT_EQ(p.positionSize[0], 1.0f);
    EXPECT_FLOAT_EQ(p.positionSize[3], 2.0f);
    EXPECT_NEAR(p.color[0], Color::gray().r, 1.0f / 255.0f) << "its start colour";
}

TEST(DrawListBuilder, EverythingTranslucentRunsFarToNearAcrossBatchesAndParticles) {
    Gathering g;
    const Mesh* cube = Mesh::Primitive("Cube");
    const Mesh* sphere = Mesh::Primitive("Sphere");
    g.Shape("Cube", {0, 1, 0}, Color(1, 0, 0, 0.5f));
    g.Shape("Sphere", {0, 3, 0}, Color(0, 1, 0, 0.5f));
    g.Shape("Cube", {0, 4, 0}, Color(0, 0, 1, 0.5f));
    g.Shape("Cube", {0, 5, 0}, Color(0, 0, 1, 0.5f));
    g.Shape("Cube", {0, 0, 0}, Color::white());
    SceneObject& sparks = g.engine.GetScene().CreateObject("Sparks");
    ParticleSystem& system = *sparks.AddComponent<ParticleSystem>();
    system.emission.enabled = false;
    ParticleSystem::Particle p;
    p.position = {0, 2, 0};
    p.startSize = 1.0f;
    p.startColor = Color32::FromColor(Color::white());
    p.startLifetime = p.remainingLifetime = 10.0f;
    system.SetParticles({p});
    g.Build();

    const struct {
        const Mesh* mesh;
        std::size_t first;
        std::size_t count;
    } expected[] = {{cube, 0, 1}, {nullptr, 0, 1}, {sphere, 0, 1}, {cube, 1, 2}};
    ASSERT_EQ(g.list.translucentRuns.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const DrawList::TranslucentRun& run = g.list.translucentRuns[i];
        if (expected[i].mesh == nullptr) {
            EXPECT_EQ(run.batch, nullptr) << "run " << i << " is particles";
            EXPECT_EQ(run.texture, FakeTextures::softDisc);
        } else {
            ASSERT_NE(run.batch, nullptr) << "run " << i;
            EXPECT_EQ(run.batch->mesh, expected[i].mesh) << "run " << i;
            EXPECT_EQ(run.batch->queue, DrawList::Queue::Translucent);
        }
        EXPECT_EQ(run.first, expected[i].first) << "run " << i;
        EXPECT_EQ(run.count, expected[i].count) << "run " << i;
    }
}

TEST(DrawListBuilder, ModelPartsDrawWhereTheirObjectIsAndCastShadowsWhenAsked) {
    Gathering g;
    SceneObject& sun = g.engine.GetScene().CreateObject("Sun");
    sun.GetTransform().SetRotation(Quaternion::LookRotation(Vector3(1.0f, -1.0f, 0.0f).normalized()));
    sun.AddComponent<Light>();
    SceneObject& object = g.engine.GetScene().CreateObject("Model");
    object.GetTransform().SetPosition({1, 2, 3});
    object.GetTransform().SetLocalScale({2, 2, 2});
    ModelRenderer& model = *object.AddComponent<ModelRenderer>();
    const std::shared_ptr<const Mesh> cube(Mesh::Primitive("Cube"), [](const Mesh*) {});
    model.Add(cube, Color::red(), {1, 0, 0}, {0.5f, 0.5f, 0.5f});
    model.Add(cube, Color(0, 1, 0, 0.5f), {0, 1, 0});
    model.Add(cube, Color::blue());
    model.parts.back().visible = false;

    for (const bool shadows : {false, true}) {
        RenderSettings::shadows = shadows;
        RenderSettings::shadowPlaneY = 0.0f;
        g.Build();
        RenderSettings::shadows = false;
        const auto drawn = g.Drawn();
        ASSERT_EQ(drawn.size(), 2u) << "an opaque and a translucent part; the hidden one is left out";
        const DrawList::MeshInstance& opaque = drawn[0].second->instances[0];
        // The object's scale is not the parts' unless they follow it.
        EXPECT_EQ(PositionOf(opaque), Vector3(2, 2, 3));
        EXPECT_FLOAT_EQ(opaque.model[0], 0.5f);
        std::size_t flattened = 0;
        for (const auto& [key, batch] : g.list.shadowBatches) {
            for (const DrawList::MeshInstance& i : batch.instances) {
                ++flattened;
                // Along the light (1, -1, 0) from height 2 to the ground: 2 further along +X, flat.
                EXPECT_NEAR(i.model[12], 4.0f, 1e-4f);
                EXPECT_NEAR(i.model[13], 0.0f, 1e-4f);
                EXPECT_NEAR(i.model[5], 0.0f, 1e-4f) << "no height left";
            }
        }
        EXPECT_EQ(flattened, shadows ? 1u : 0u) << "the opaque part's shadow alone";
    }
    model.followScale = true;
    g.Build();
    EXPECT_EQ(PositionOf(g.Drawn()[0].second->instances[0]), Vector3(3, 2, 3)) << "following the object's scale";
}

TEST(DrawListBuilder, DebugLinesOnlyWhenAskedSplitByWhetherGeometryHidesThem) {
    Gathering g;
    DebugDraw::Clear();
    DebugDraw::DrawLine({0, 0, 0}, {1, 0, 0}, Color::green(), 10.0f, true);
    DebugDraw::DrawLine({0, 1, 0}, {0, 1, 1}, Color::red(), 10.0f, false);
    DebugDraw::DrawLine({0, 2, 0}, {2, 2, 0}, Color::blue(), 10.0f, true);
    g.Build(false);
    EXPECT_TRUE(g.list.depthTestedLines.empty());
    EXPECT_TRUE(g.list.overlaidLines.empty());
    g.Build(true);
    ASSERT_EQ(g.list.depthTestedLines.size(), 4u);
    ASSERT_EQ(g.list.overlaidLines.size(), 2u);
    EXPECT_FLOAT_EQ(g.list.depthTestedLines[3].position[0], 2.0f);
    EXPECT_FLOAT_EQ(g.list.depthTestedLines[2].color[2], 1.0f);
    EXPECT_FLOAT_EQ(g.list.overlaidLines[1].position[2], 1.0f);
    EXPECT_FLOAT_EQ(g.list.overlaidLines[0].color[0], 1.0f);
    DebugDraw::Clear();
}

TEST(DrawListBuilder, TheFirstEnabledDirectionalLightLightsTheList) {
    Gathering g;
    g.Build();
    EXPECT_EQ(g.list.lighting.direction, Vector3::down()) << "without a light";
    EXPECT_EQ(g.list.lighting.color, Color::clear());

    auto light = [&](Vector3 euler, Color color, float intensity) -> Light& {
        SceneObject& object = g.engine.GetScene().CreateObject("Light");
        object.GetTransform().SetEulerAngles(euler);
        Light& l = *object.AddComponent<Light>();
        l.color = color;
        l.intensity = intensity;
        return l;
    };
    light({90, 0, 0}, Color::red(), 1.0f).SetEnabled(false);
    light({0, 0, 0}, Color::white(), 0.5f);
    light({90, 0, 0}, Color::blue(), 1.0f);
    const Color savedAmbient = RenderSettings::ambientLight;
    RenderSettings::ambientLight = Color(0.1f, 0.2f, 0.3f);
    g.Build();
    RenderSettings::ambientLight = savedAmbient;
    EXPECT_NEAR(Vector3::Distance(g.list.lighting.direction, Vector3::forward()), 0.0f, 1e-5f);
    EXPECT_EQ(g.list.lighting.color, Color::white() * 0.5f);
    EXPECT_EQ(g.list.lighting.ambient, Color(0.1f, 0.2f, 0.3f));
}

TEST(DrawListBuilder, EachBuildStartsAfreshAndKeepsEmptiedBatchesUntilDropped) {
    Gathering g;
    MeshRenderer& red = g.Shape("Cube", {0, 0, 0}, Color::red());
    g.Shape("Sphere", {1, 0, 0}, Color::white());
    g.Build();
    g.Build();
    EXPECT_EQ(g.list.MeshInstanceCount(), 2u) << "a second build does not add to the first";
    red.SetEnabled(false);
    g.Build();
    EXPECT_EQ(g.list.meshBatches.size(), 2u) << "the cube's batch stays, empty, for a later camera";
    EXPECT_EQ(g.Drawn().size(), 1u);
    g.list.DropEmptyBatches();
    EXPECT_EQ(g.list.meshBatches.size(), 1u);
}

} // namespace
} // namespace powder
