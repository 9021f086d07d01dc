#include "engine/render/GrainStore.h"

#include "engine/render/Drawables.h"
#include "engine/render/GrainShading.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// The grains a scene draws, kept between frames: what is written again, and what fire leaves behind.
namespace powder {
namespace {

/// An engine whose scene holds grains drawn with one shared grain material.
struct Grains {
    Engine engine;
    Engine::Scope use{engine};
    std::shared_ptr<Material> material = std::make_shared<Material>();
    Drawables& drawables = *Drawables::Of(engine.GetScene());
    GrainStore& store = drawables.Grains();
    double now = 0.0;
    std::uint64_t generation = 0;

    Grains() {
        material->shader = "Grain";
        material->color = Color(0.3f, 0.25f, 0.2f);
        material->SetColor("_BurnColor", Color(1.0f, 0.5f, 0.1f));
    }

    MeshRenderer& Grain(Vector3 position, Transform* parent = nullptr) {
        SceneObject& object = engine.GetScene().CreateObject("Powder");
        if (parent != nullptr) {
            object.GetTransform().SetParent(parent);
        }
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(Vector3::one() * 0.1f);
        object.AddComponent<MeshFilter>()->primitive = "Sphere";
        MeshRenderer& renderer = *object.AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(material);
        return renderer;
    }

    void Refresh(double dt = 1.0 / 60.0) {
        now += dt;
        drawables.Refresh(now, generation);
    }

    /// The instance drawn at `position`, if any.
    const GrainStore::Instance* At(Vector3 position) const {
        for (const GrainStore::Instance& i : store.Instances()) {
            if (Vector3::Distance({i.positionSize[0], i.positionSize[1], i.positionSize[2]}, position) < 1e-4f) {
                return &i;
            }
        }
        return nullptr;
    }

    /// Whatever changed since the last refresh lies within [ChangedFirst, ChangedEnd).
    std::size_t Changed() const {
        return store.Version() == store.BaseVersion() ? 0 : store.ChangedEnd() - store.ChangedFirst();
    }
};

TEST(GrainStore, OnlyWhatWasTouchedOrMovedIsWrittenAgain) {
    Grains g;
    std::vector<MeshRenderer*> grains;
    for (int i = 0; i < 100; ++i) {
        grains.push_back(&g.Grain({static_cast<float>(i) * 0.2f, 0.05f, 0.0f}));
    }
    g.Refresh();
    EXPECT_EQ(g.store.Count(), 100u);
    EXPECT_EQ(g.Changed(), 100u) << "all new";
    g.Refresh();
    EXPECT_EQ(g.Changed(), 0u) << "nothing happened: nothing to write";
    EXPECT_TRUE(g.drawables.Meshes().empty()) << "grains are not drawn as meshes";

    grains[40]->GetTransform().SetPosition({8.0f, 0.05f, 1.0f});
    grains[42]->material().color = Color(0.6f, 0.4f, 0.15f);
    g.Refresh();
    EXPECT_EQ(g.store.ChangedFirst(), 40u);
    EXPECT_EQ(g.store.ChangedEnd(), 43u) << "the moved grain and the recoloured one";
    ASSERT_NE(g.At({8.0f, 0.05f, 1.0f}), nullptr) << "drawn where it moved";
    EXPECT_EQ(g.At({8.0f, 0.05f, 1.0f})->positionSize[3], 0.1f);
}

TEST(GrainStore, GrainsFollowWhatCarriesThem) {
    Grains g;
    SceneObject& ferry = g.engine.GetScene().CreateObject("Ferry");
    g.Grain({0.0f, 0.1f, 0.0f}, &ferry.GetTransform());
    g.Grain({0.3f, 0.1f, 0.0f}, &ferry.GetTransform());
    g.Grain({5.0f, 0.05f, 0.0f});
    g.Refresh();
    ferry.GetTransform().SetPosition({1.0f, 0.0f, 2.0f});
    g.Refresh();
    EXPECT_EQ(g.Changed(), 2u) << "the carried grains, not the one beside";
    EXPECT_NE(g.At({1.0f, 0.1f, 2.0f}), nullptr);
    EXPECT_NE(g.At({1.3f, 0.1f, 2.0f}), nullptr);
    EXPECT_NE(g.At({5.0f, 0.05f, 0.0f}), nullptr);
}

TEST(GrainStore, AGrainThatGoesMakesRoomWithTheLastOneWhichIsWrittenAgain) {
    Grains g;
    std::vector<MeshRenderer*> grains;
    for (int i = 0; i < 5; ++i) {
        grains.push_back(&g.Grain({static_cast<float>(i), 0.05f, 0.0f}));
    }
    g.Refresh();
    g.engine.DestroyImmediate(grains[1]->GetSceneObject());
    grains[3]->SetEnabled(false);
    g.Refresh();
    ASSERT_EQ(g.store.Count(), 3u);
    for (const float x : {0.0f, 2.0f, 4.0f}) {
        EXPECT_NE(g.At({x, 0.05f, 0.0f}), nullptr) << "x " << x;
    }
    EXPECT_EQ(g.At({1.0f, 0.05f, 0.0f}), nullptr);
    EXPECT_EQ(g.At({3.0f, 0.05f, 0.0f}), nullptr);
    EXPECT_LE(g.store.ChangedEnd(), 3u) << "only slots still drawn are written";
    grains[3]->SetEnabled(true);
    g.Refresh();
    EXPECT_NE(g.At({3.0f, 0.05f, 0.0f}), nullptr) << "back when enabled again";
}

TEST(GrainStore, AMaterialThatStopsBeingAGrainsIsDrawnAsAMeshAndBack) {
    Grains g;
    MeshRenderer& grain = g.Grain({0.0f, 0.05f, 0.0f});
    g.Grain({1.0f, 0.05f, 0.0f});
    g.Refresh();
    grain.material().shader.clear();
    g.Refresh();
    EXPECT_EQ(g.store.Count(), 1u);
    ASSERT_EQ(g.drawables.Meshes().size(), 1u);
    EXPECT_EQ(g.drawables.Meshes()[0], &grain);
    grain.material().shader = "Grain";
    g.Refresh();
    EXPECT_EQ(g.store.Count(), 2u);
    EXPECT_TRUE(g.drawables.Meshes().empty());
}

TEST(GrainStore, BurningGrainsGlowAndLeaveMarksUntilTheGenerationMovesOn) {
    Grains g;
    MeshRenderer& a = g.Grain({0.0f, 0.05f, 0.0f});
    MeshRenderer& b = g.Grain({1.0f, 0.05f, 0.0f});
    MeshRenderer& c = g.Grain({2.0f, 0.05f, 0.0f});
    g.Refresh();
    EXPECT_TRUE(g.store.Glows().empty());
    EXPECT_EQ(g.At({0.0f, 0.05f, 0.0f})->heat, 0.0f);

    // Half way from its first colour to the burn colour.
    const Color half = Color::Lerp(g.material->color, g.material->GetColor("_BurnColor"), 0.5f);
    a.material().color = half;
    b.material().color = half;
    g.Refresh();
    EXPECT_NEAR(g.At({0.0f, 0.05f, 0.0f})->heat, 0.5f, 1e-3f);
    ASSERT_EQ(g.store.Glows().size(), 2u);
    EXPECT_NEAR(g.store.Glows()[0].extra[0], 0.5f, 1e-3f) << "a glow carries its grain's heat";
    g.engine.DestroyImmediate(a.GetSceneObject());
    g.engine.DestroyImmediate(c.GetSceneObject());
    g.Refresh();
    ASSERT_EQ(g.store.Marks().size(), 1u) << "the burning grain leaves a mark, the cold one none";
    EXPECT_FLOAT_EQ(g.store.Marks()[0].positionSize[0], 0.0f);
    EXPECT_FLOAT_EQ(g.store.Marks()[0].positionSize[1], 0.0f) << "on the ground";
    EXPECT_EQ(g.store.Glows().size(), 1u);

    // A new level: the old marks go, and fire lit before it leaves none.
    ++g.generation;
    g.Refresh();
    EXPECT_TRUE(g.store.Marks().empty());
    g.engine.DestroyImmediate(b.GetSceneObject());
    g.Refresh();
    EXPECT_TRUE(g.store.Marks().empty());
}

TEST(GrainStore, MarksAreKeptOneToASquareOfGround) {
    Grains g;
    std::vector<MeshRenderer*> grains;
    // Ten grains within one mark's square, and one beyond it.
    for (int i = 0; i < 10; ++i) {
        grains.push_back(&g.Grain({0.001f * static_cast<float>(i) + 0.01f, 0.05f, 0.01f}));
    }
    grains.push_back(&g.Grain({1.0f, 0.05f, 1.0f}));
    g.Refresh();
    for (MeshRenderer* r : grains) {
        r->material().color = Color(1.0f, 0.5f, 0.1f);
    }
    g.Refresh();
    const std::uint64_t before = g.store.MarksVersion();
    for (MeshRenderer* r : grains) {
        g.engine.DestroyImmediate(r->GetSceneObject());
    }
    g.Refresh();
    EXPECT_EQ(g.store.Marks().size(), 2u);
    EXPECT_NE(g.store.MarksVersion(), before);
    EXPECT_EQ(g.store.MarksBaseVersion(), before) << "a copy made before needs only the new marks";
    EXPECT_EQ(g.store.MarksKept(), 0u);
}

TEST(GrainStore, SparksAndSmokeLastTheirLifeOfGameTime) {
    Grains g;
    std::vector<MeshRenderer*> grains;
    for (int i = 0; i < 200; ++i) {
        grains.push_back(&g.Grain({static_cast<float>(i % 20) * 0.3f, 0.05f, static_cast<float>(i / 20) * 0.3f}));
    }
    g.Refresh();
    for (MeshRenderer* r : grains) {
        r->material().color = Color(1.0f, 0.5f, 0.1f);
    }
    g.Refresh();
    const std::size_t sparks = g.store.Sparks().size();
    // Some grains throw a spark as they light, fixed by their seeds; not every one.
    EXPECT_GT(sparks, 20u);
    EXPECT_LT(sparks, 100u);
    for (MeshRenderer* r : grains) {
        g.engine.DestroyImmediate(r->GetSceneObject());
    }
    g.Refresh();
    EXPECT_GT(g.store.Smoke().size(), 10u);
    EXPECT_LT(g.store.Smoke().size(), 100u);
    g.Refresh(GrainStore::sparkLife + 0.01);
    EXPECT_TRUE(g.store.Sparks().empty());
    EXPECT_FALSE(g.store.Smoke().empty());
    g.Refresh(GrainStore::smokeLife);
    EXPECT_TRUE(g.store.Smoke().empty());
}

} // namespace
} // namespace powder
