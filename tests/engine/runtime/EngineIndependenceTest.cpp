// Engines live side by side and in any order of making and destruction, each on one thread at a time, and each
// plays as it would alone: its behaviours, routines and static entry points reach it and no other.
#include "engine/core/EngineLocal.h"
#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace powder {
namespace {

EngineLocal<int> ticks{0};

/// Each frame, notes which engine the static entry points reach, and plays a little through them: a draw, a count
/// kept per engine, game time; a routine of its own waits a fixed step and draws as well.
class Player final : public Behaviour {
public:
    std::vector<std::string> seen;
    bool reachedOwnEngine = true;

    void Start() override {
        StartCoroutine([](Player& self) -> RoutineBody {
            for (;;) {
                co_yield WaitForFixedUpdate();
                self.seen.push_back("step " + std::to_string(Random::Range(0, 1000)));
            }
        }(*this));
    }
    void Update() override {
        reachedOwnEngine = reachedOwnEngine && &Engine::Active() == &Engine::Of(*this);
        ticks = ticks + 1;
        seen.push_back("t " + std::to_string(Time::Now()) + " draw " + std::to_string(Random::Range(0, 1000)) +
                       " tick " + std::to_string(ticks.Get()));
    }
};

/// An engine with one player, seeded; frames of its own length, so that each engine's clock differs.
struct Game {
    explicit Game(float frame) : frame(frame) {
        const Engine::Scope use(*engine);
        Random::InitState(666);
        player = engine->GetScene().CreateObject("player").AddComponent<Player>();
    }
    void Frame() { engine->RunFrame(frame); }

    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    Ref<Player> player;
    float frame;
};

/// What a game of that frame length plays in `frames` frames alone.
std::vector<std::string> Alone(float frame, int frames) {
    Game game(frame);
    for (int i = 0; i < frames; ++i) {
        game.Frame();
    }
    return game.player->seen;
}

TEST(Engine, EnginesDestroyedInAnyOrderLeaveTheOthersPlayingAsAlone) {
    const std::vector<std::vector<int>> orders = {
        {0, 1}, {1, 0}, {0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0},
    };
    const float frames[] = {0.02f, 0.03f, 0.05f};
    for (const std::vector<int>& order : orders) {
        std::string name;
        for (int i : order) {
            name += std::to_string(i);
        }
        std::vector<std::unique_ptr<Game>> games;
        for (std::size_t i = 0; i < order.size(); ++i) {
            games.push_back(std::make_unique<Game>(frames[i]));
        }
        std::vector<Ref<Player>> players;
        for (const auto& game : games) {
            players.push_back(game->player);
        }
        int played = 0;
        const auto playAll = [&] {
            for (const auto& game : games) {
                if (game) {
                    game->Frame();
                }
            }
            ++played;
        };
        playAll();
        for (int gone : order) {
            games[static_cast<std::size_t>(gone)].reset();
            EXPECT_FALSE(Engine::HasActive()) << name;
            EXPECT_FALSE(players[static_cast<std::size_t>(gone)]) << name << ": its player went with it";
            playAll();
            for (std::size_t i = 0; i < games.size(); ++i) {
                if (games[i]) {
                    ASSERT_TRUE(players[i]) << name;
                    EXPECT_TRUE(players[i]->reachedOwnEngine) << name << ": engine " << i;
                    EXPECT_EQ(players[i]->seen, Alone(frames[i], played)) << name << ": engine " << i;
                }
            }
        }
        // The process is as if no engine had been made: a new one plays as the first did.
        Game after(frames[0]);
        after.Frame();
        after.Frame();
        EXPECT_EQ(after.player->seen, Alone(frames[0], 2)) << name;
    }
}

TEST(Engine, AnEngineReplacedByANewOneLeavesTheNewOneWholeAndNothingOnceItGoes) {
    // The new engine is made while the old one still lives, and the old one goes first.
    auto e = std::make_unique<Engine>();
    const Ref<SceneObject> old = &e->GetScene().CreateObject("old");
    e = std::make_unique<Engine>();
    EXPECT_FALSE(old);
    EXPECT_FALSE(Engine::HasActive());
    Player* player = e->GetScene().CreateObject("player").AddComponent<Player>();
    {
        const Engine::Scope use(*e);
        EXPECT_EQ(&Engine::Active(), e.get());
        Random::InitState(666);
    }
    e->RunFrame(0.02f);
    EXPECT_TRUE(player->reachedOwnEngine);
    EXPECT_EQ(player->seen, Alone(0.02f, 1));
    const Ref<Player> handle = player;
    e.reset();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(Engine::HasActive()) << "no engine is left to reach";
}

TEST(Engine, TwoEnginesWithInterleavedFramesEachPlayAsAlone) {
    Game a(0.02f);
    Game b(0.03f);
    // Uneven turns: three frames of one, then one of the other.
    for (int i = 0; i < 40; ++i) {
        a.Frame();
        if (i % 3 == 2) {
            b.Frame();
        }
    }
    EXPECT_EQ(a.player->seen, Alone(0.02f, 40));
    EXPECT_EQ(b.player->seen, Alone(0.03f, 13));
}

TEST(Engine, TwoEnginesOnTwoThreadsAtOnceEachPlayAsAlone) {
    constexpr int frames = 300;
    const std::vector<std::string> aloneA = Alone(0.02f, frames);
    const std::vector<std::string> aloneB = Alone(0.03f, frames);
    std::vector<std::string> seenA;
    std::vector<std::string> seenB;
    bool ownA = false;
    bool ownB = false;
    const auto play = [](float frame, std::vector<std::string>& seen, bool& own) {
        Game game(frame);
        for (int i = 0; i < frames; ++i) {
            game.Frame();
        }
        seen = game.player->seen;
        own = game.player->reachedOwnEngine;
    };
    std::thread first(play, 0.02f, std::ref(seenA), std::ref(ownA));
    std::thread second(play, 0.03f, std::ref(seenB), std::ref(ownB));
    first.join();
    second.join();
    EXPECT_TRUE(ownA);
    EXPECT_TRUE(ownB);
    EXPECT_EQ(seenA, aloneA);
    EXPECT_EQ(seenB, aloneB);
}

TEST(Engine, BehavioursAndTheirHooksReachTheEngineOfTheirSceneEvenFromAnotherEnginesScope) {
    Engine a;
    Engine b;
    const Engine::Scope useB(b);
    // Made, woken, copied and destroyed through engine a while b is the one named.
    Player& made = *a.GetScene().CreateObject("made").AddComponent<Player>();
    SceneObject& copy = a.Instantiate(made.GetSceneObject());
    a.RunFrame(0.02f);
    EXPECT_TRUE(made.reachedOwnEngine);
    EXPECT_TRUE(copy.GetComponent<Player>()->reachedOwnEngine);
    EXPECT_EQ(&Engine::Active(), &b) << "the engine's work over, the named one is active again";
    EXPECT_EQ(a.Scheduler().RunningCount(), 2u);
    EXPECT_EQ(b.Scheduler().RunningCount(), 0u);
    a.DestroyImmediate(copy);
    EXPECT_EQ(a.Scheduler().RunningCount(), 1u);
}

} // namespace
} // namespace powder
