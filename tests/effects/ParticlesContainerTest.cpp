#include "effects/ParticlesContainer.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

class ParticlesContainerTest : public ::testing::Test {
protected:
    static constexpr float dt = 0.25f;

    void SetUp() override {
        engine.RunFrame(dt);
        SceneObject& object = engine.GetScene().CreateObject("Celebration");
        container = object.AddComponent<ParticlesContainer>();
    }
    /// A member that waits to be played, under the group's object.
    ParticleSystem& AddMember(float daley, Transform* parent = nullptr) {
        SceneObject& object = engine.GetScene().CreateObject("Member");
        object.GetTransform().SetParent(parent != nullptr ? parent : &container->GetTransform());
        object.SetActive(false);
        auto* system = object.AddComponent<ParticleSystem>();
        system->main.playOnAwake = false;
        object.SetActive(true);
        if (parent == nullptr) {
            // Only a member placed directly under the group is listed. One with another parent can
            // be reached solely through that parent's own play.
            container->particleSystems.push_back({system, daley});
        }
        return *system;
    }
    std::vector<bool> Playing() const {
        std::vector<bool> playing;
        for (const ParticlesContainer::Container& member : container->particleSystems) {
            // An empty entry counts as not playing, so the result keeps one value per list entry.
            playing.push_back(member.system && member.system->isPlaying());
        }
        return playing;
    }

    Engine engine;
    Engine::Scope use{engine};
    ParticlesContainer* container = nullptr;
};

TEST_F(ParticlesContainerTest, PlayWithDelaysStartsEachMemberOnItsOwnTimerWhateverTheFirstArgument) {
    for (bool withDaley : {true, false}) {
        // Called again to give each pass a fresh group. The members of the earlier pass stay with
        // the old group and do not show up in Playing.
        SetUp();
        AddMember(0);
        AddMember(-1);
        AddMember(0.5f);
        AddMember(1);
        container->Play(withDaley, true);
        EXPECT_EQ(Playing(), (std::vector<bool>{true, true, false, false})) << "0 or less plays within the call";
        engine.RunFrame(dt);
        // Only 0.25 s have passed, so the delay of 0.5 is still running.
        EXPECT_EQ(Playing(), (std::vector<bool>{true, true, false, false}));
        engine.RunFrame(dt);
        EXPECT_EQ(Playing(), (std::vector<bool>{true, true, true, false}));
        engine.RunFrame(dt);
        engine.RunFrame(dt);
        EXPECT_EQ(Playing(), (std::vector<bool>{true, true, true, true})) << withDaley;
    }
}

TEST_F(ParticlesContainerTest, PlayWithoutDelaysStartsEveryMemberAtOnce) {
    AddMember(2);
    ParticleSystem& withChild = AddMember(5);
    ParticleSystem& child = AddMember(0, &withChild.GetTransform());
    // The second argument is left out, so the delays of 2 and 5 are ignored.
    container->Play(false);
    EXPECT_EQ(Playing(), (std::vector<bool>{true, true}));
    EXPECT_FALSE(child.isPlaying()) << "withChildren goes to each member's play";
    // Both members are playing already, so they are stopped and emptied to make the next call a
    // new start.
    container->Stop();
    container->Clear();
    container->Play(true);
    EXPECT_TRUE(child.isPlaying());
}

TEST_F(ParticlesContainerTest, DelayedPlaysSkipMembersGoneBeforeTheirDelayAndOutliveTheGroup) {
    ParticleSystem& gone = AddMember(0.5f);
    // This member lives outside the group's object, so it survives when the group is destroyed.
    SceneObject& elsewhere = engine.GetScene().CreateObject("Elsewhere");
    elsewhere.SetActive(false);
    auto* kept = elsewhere.AddComponent<ParticleSystem>();
    kept->main.playOnAwake = false;
    elsewhere.SetActive(true);
    container->particleSystems.push_back({kept, 0.5f});
    // Empty entries, one delayed and one due at once, take both paths through Play and must be
    // passed over in each.
    container->particleSystems.push_back({nullptr, 0.5f});
    container->particleSystems.push_back({nullptr, 0});

    container->Play(true, true);
    // The order matters: the delays are already running when the member and then the group are
    // destroyed.
    engine.Destroy(gone.GetSceneObject());
    engine.Destroy(container->GetSceneObject());
    engine.RunFrame(dt);
    engine.RunFrame(dt);
    EXPECT_TRUE(kept->isPlaying()) << "delayed plays run on the shared host, not on the group";
}

TEST_F(ParticlesContainerTest, StopClearAndEmitReachEveryMember) {
    ParticleSystem& a = AddMember(0);
    ParticleSystem& b = AddMember(3);
    // Each member emits the full 4; the count is not shared out between them.
    container->Emit(4);
    EXPECT_EQ(a.particleCount(), 4);
    EXPECT_EQ(b.particleCount(), 4);
    container->Play(true);
    container->Stop();
    // Stop ends emission without removing particles, and Clear removes them. No frame runs in
    // between, so the count of 4 comes from Emit alone.
    EXPECT_FALSE(a.isEmitting());
    EXPECT_FALSE(b.isEmitting());
    EXPECT_EQ(a.particleCount(), 4) << "the default stop lets live particles finish";
    container->Clear();
    EXPECT_EQ(a.particleCount(), 0);
    EXPECT_EQ(b.particleCount(), 0);
}

TEST_F(ParticlesContainerTest, PositionAndParentMoveTheGroupsTransform) {
    EXPECT_EQ(container->containerTransform.Get(), &container->GetTransform());
    container->SetPosition(Vector3(1, 2, 3));
    EXPECT_EQ(container->GetTransform().Position(), Vector3(1, 2, 3));
    EXPECT_EQ(container->Position(), Vector3(1, 2, 3));

    SceneObject& parent = engine.GetScene().CreateObject("Parent");
    parent.GetTransform().SetPosition(Vector3(10, 0, 0));
    // With true the world position is kept, so under a parent at x = 10 the local x becomes 1 - 10
    // = -9.
    container->SetParent(&parent.GetTransform(), true);
    EXPECT_EQ(container->Position(), Vector3(1, 2, 3));
    // Detaching with the world position kept brings the local position back to (1, 2, 3). The next
    // call keeps that local position, which gives x = 10 + 1 = 11.
    container->SetParent(nullptr, true);
    container->SetParent(&parent.GetTransform(), false);
    EXPECT_EQ(container->Position(), Vector3(11, 2, 3)) << "the local placement kept instead";
}

} // namespace
} // namespace powder
