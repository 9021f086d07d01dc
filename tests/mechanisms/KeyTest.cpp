#include "mechanisms/Key.h"

#include "engine/animation/Animator.h"
#include "mechanisms/DitonateTrigger.h"
#include "mechanisms/MechanismsTypes.h"
#include "tests/engine/scene/DataCheckTree.h"
#include "tests/mechanisms/PlatesScene.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

using testing::PlatesScene;
using Removal = PlatesScene::Removal;

/// Frames past the burst's 0.4 seconds.
constexpr int burstDelay = 25;

TEST(Key, CollectedOnATrueReportAndUntouchedByAFalseOne) {
    PlatesScene s;
    ASSERT_NE(s.key, nullptr);
    ASSERT_NE(s.invertedKey, nullptr);
    // Both plates pressed: the normal one reports true, the inverted one false.
    s.DropOn(*s.plate);
    SceneObject& onInverted = s.DropOn(*s.invertedPlate);
    int frames = 0;
    while (!s.plate->IsTriggered() && frames++ < PlatesScene::landing) {
        s.Frames(1);
    }
    ASSERT_TRUE(s.plate->IsTriggered());
    ASSERT_TRUE(s.invertedPlate->IsTriggered());
    EXPECT_TRUE(s.key->animator->GetBool("Collected"));
    EXPECT_TRUE(s.key->scaleChangeCoroutine.IsRunning()) << "the burst waits";
    EXPECT_FALSE(s.key->collectParticle->isPlaying());
    EXPECT_FALSE(s.invertedKey->animator->GetBool("Collected"));
    EXPECT_FALSE(s.invertedKey->scaleChangeCoroutine.IsRunning());

    s.Frames(burstDelay);
    EXPECT_TRUE(s.key->collectParticle->isPlaying());
    EXPECT_GT(s.key->collectParticle->particleCount(), 0);
    EXPECT_TRUE(s.key->animator->GetCurrentAnimatorStateInfo(0).IsName("Collected"));
    EXPECT_FALSE(s.invertedKey->animator->GetBool("Collected"));
    EXPECT_FALSE(s.invertedKey->collectParticle->isPlaying());
    EXPECT_TRUE(s.invertedKey->animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    // Vacated, the inverted plate reports true.
    s.Remove(onInverted, Removal::Lifted);
    s.Frames(2);
    EXPECT_TRUE(s.invertedKey->animator->GetBool("Collected"));
    s.Frames(burstDelay);
    EXPECT_TRUE(s.invertedKey->collectParticle->isPlaying());
}

TEST(Key, DestroyedBeforeItsBurstsPlaysNoneOfThem) {
    PlatesScene s;
    ASSERT_NE(s.key, nullptr);
    // A burst that is not part of the key, so it is still there to be played.
    SceneObject& elsewhere = s.engine.GetScene().CreateObject("Burst");
    elsewhere.SetActive(false);
    auto* burst = elsewhere.AddComponent<ParticleSystem>();
    burst->main.playOnAwake = false;
    burst->main.loop = false;
    elsewhere.SetActive(true);
    s.key->collectParticle = burst;
    // Two true reports, 0.1 seconds apart, each with its own pending burst.
    s.plate->Trigger.Raise(true);
    const Routine first = s.key->scaleChangeCoroutine;
    s.Frames(5);
    s.plate->Trigger.Raise(true);
    const Routine second = s.key->scaleChangeCoroutine;
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.IsRunning());
    s.engine.Destroy(s.key->GetSceneObject());
    s.Frames(1);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_FALSE(second.IsRunning());
    s.Frames(burstDelay);
    EXPECT_FALSE(burst->isPlaying());
    // The plate outlives the key and must not call into it.
    s.plate->Trigger.Raise(true);
}

TEST(Key, EachTrueReportReplaysTheCollection) {
    PlatesScene s;
    ASSERT_NE(s.key, nullptr);
    SceneObject& body = s.DropOn(*s.plate);
    s.Frames(PlatesScene::landing + burstDelay);
    ASSERT_TRUE(s.key->collectParticle->isPlaying());
    s.key->collectParticle->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    s.Remove(body, Removal::Destroyed);
    s.Frames(5);
    EXPECT_FALSE(s.key->collectParticle->isPlaying()) << "a false report changes nothing";
    s.DropOn(*s.plate);
    s.Frames(PlatesScene::landing + burstDelay);
    EXPECT_TRUE(s.key->collectParticle->isPlaying());
}

TEST(Key, ChecksItsTriggerAndItsAnimator) {
    RegisterMechanismsTypes();
    struct Case {
        bool trigger;
        bool animator;
        std::vector<ProblemSink::Problem> problems;
    };
    const std::vector<Case> cases = {
        {true, true, {}},
        {false, true, {{"Key", "Key", "actionDitonateTrigger", "Key on Key: actionDitonateTrigger is not set"}}},
        {true, false, {{"Key", "Key", "animator", "Key on Key: animator is not set"}}},
    };
    for (const Case& c : cases) {
        testing::DataCheckTree tree;
        SceneObject& object = tree.Object("Key");
        Key& key = tree.Add<Key>(object);
        if (c.trigger) {
            key.actionDitonateTrigger = &tree.Add<DitonateTrigger>(object);
        }
        if (c.animator) {
            key.animator = &tree.Add<Animator>(object);
        }
        EXPECT_EQ(tree.Problems(), c.problems);
    }
}

} // namespace
} // namespace powder
