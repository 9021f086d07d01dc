#include "flow/GameFlow.h"

#include "game/StateHash.h"
#include "tests/flow/FlowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace powder {
namespace {

using testing::Asset;
using testing::FlowGame;
using testing::SeedStore;
using testing::TempFolder;
using Screen = GameFlow::Screen;
using State = GameController::GameState;

FlowGame::Options Titled() {
    return {};
}

FlowGame::Options StraightIn() {
    FlowGame::Options options;
    options.title = false;
    return options;
}

TEST(GameFlow, TheTitleWaitsForPlayAndNoFrameOfTheGameRunsBeforeIt) {
    TempFolder folder;
    FlowGame game(folder / "store.json", Titled());
    EXPECT_EQ(game.Flow().Current(), Screen::Title);
    EXPECT_FALSE(game.Flow().GameRuns());
    game.Frames(30);
    EXPECT_EQ(game.gameFrames, 0) << "the game waits behind the title";
    EXPECT_EQ(game.session->Attempt(), 0);
    const std::vector<std::string> buttons = game.Flow().ButtonNames();
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), "Play"), buttons.end());
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), "Levels"), buttons.end());

    // A press on the title away from its buttons goes nowhere.
    EXPECT_EQ(game.Send({PointerEvent::Kind::Press, {270.0f, 900.0f}}), GameFlow::Target::Interface);
    EXPECT_EQ(game.Send({PointerEvent::Kind::Release, {270.0f, 900.0f}}), GameFlow::Target::Interface);
    ASSERT_TRUE(game.Press("Play"));
    game.Frames(2);
    EXPECT_EQ(game.Flow().Current(), Screen::Playing);
    EXPECT_EQ(game.GameState(), State::Prepare);
    EXPECT_EQ(game.Level(), "Trail") << "a fresh store continues at the first level";
}

TEST(GameFlow, APressThatStartsOnAButtonNeverLaysPowder) {
    TempFolder folder;
    FlowGame game(folder / "store.json", StraightIn());
    game.Frames(2);
    const int preset = game.Grains();
    const Rect pause = *game.Flow().ButtonRect("Pause");
    // Down on the pause button, dragged over the board and let go there: the pause menu's, not the game's.
    EXPECT_EQ(game.Send({PointerEvent::Kind::Press, pause.center()}), GameFlow::Target::Interface);
    game.Frames(1);
    for (int i = 1; i <= 10; ++i) {
        const Vector2 over = game.Screen(-2.0f + 0.3f * static_cast<float>(i), 0.5f);
        EXPECT_EQ(game.Send({PointerEvent::Kind::Move, over}), GameFlow::Target::Interface);
        game.Frames(1);
    }
    game.Send({PointerEvent::Kind::Release, game.Screen(1.0f, 0.5f)});
    game.Frames(3);
    EXPECT_EQ(game.Grains(), preset) << "nothing was laid";
    EXPECT_EQ(game.Flow().Current(), Screen::Playing) << "let go off the button: no click";

    // A stroke that starts on the board is the game's, even where it passes over a button.
    game.Drag({-2.0f, -1.0f}, {1.0f, -1.0f}, 10);
    EXPECT_GT(game.Grains(), preset + 20);

    // While a screen covers the board, nothing reaches the game.
    ASSERT_TRUE(game.Press("Pause"));
    EXPECT_EQ(game.Flow().Current(), Screen::Paused);
    const int drawn = game.Grains();
    EXPECT_EQ(game.Send({PointerEvent::Kind::Press, game.Screen(0.0f, 2.0f)}), GameFlow::Target::Interface);
    EXPECT_EQ(game.Send({PointerEvent::Kind::Release, game.Screen(0.0f, 2.0f)}), GameFlow::Target::Interface);
    ASSERT_TRUE(game.Press("Resume"));
    game.Frames(5);
    EXPECT_EQ(game.Grains(), drawn);
}

TEST(GameFlow, TheLevelsNameAndHintShowFromItsStartToItsFirstStroke) {
    TempFolder folder;
    FlowGame game(folder / "store.json", StraightIn());
    game.Frames(2);
    ASSERT_TRUE(game.Flow().IntroShown());
    const std::string hint = game.Game().currentLevelController->hint;
    ASSERT_FALSE(hint.empty()) << "the bundled level has its hint";
    game.Frames(30);
    bool hintShown = false;
    bool nameShown = false;
    std::string flat;
    for (const GameFlow::ShownLabel& label : game.Flow().ShownLabels()) {
        std::string text = label.text->text;
        std::replace(text.begin(), text.end(), '\n', ' ');
        hintShown = hintShown || text == hint;
        nameShown = nameShown || text == "Trail";
    }
    EXPECT_TRUE(hintShown);
    EXPECT_TRUE(nameShown);
    game.Frames(60);
    EXPECT_TRUE(game.Flow().IntroShown()) << "it stays until the first stroke";
    game.Drag({-2.0f, -1.0f}, {-1.0f, -1.0f}, 4);
    EXPECT_FALSE(game.Flow().IntroShown());
    // The next attempt begins with them again.
    game.Flow().Restart();
    game.Frames(2);
    EXPECT_TRUE(game.Flow().IntroShown());
}

TEST(GameFlow, AWinHoldsTheBoardStillUnderItsCardAndNextGoesOnAsAWinDoes) {
    TempFolder folder;
    FlowGame game(folder / "store.json", StraightIn());
    game.Frames(2);
    game.WinTrail();
    ASSERT_TRUE(game.Until([&] { return game.GameState() == State::Win; }));
    const double won = game.GetEngine().time;
    ASSERT_TRUE(game.UntilScreen(Screen::WinCard));
    EXPECT_GE(game.GetEngine().time - won, 2.0 - 1e-6) << "the end of the fire is seen first";
    EXPECT_LT(game.GetEngine().time - won, 3.0);
    const double held = game.GetEngine().time;
    game.Frames(600);
    EXPECT_EQ(game.GameState(), State::Win) << "the card waits for the player; the game's sequence does not run out";
    EXPECT_EQ(game.GetEngine().time, held) << "the board is frozen";
    ASSERT_TRUE(game.Flow().LastWin());
    EXPECT_EQ(game.Flow().LastWin()->level, "Trail");
    EXPECT_GT(game.Flow().LastWin()->grains, 20) << "the player's grains, not the detonator's";
    EXPECT_TRUE(game.Flow().LastWin()->recorded.first);
    EXPECT_TRUE(game.Flow().Progress().Completed("Trail"));
    {
        const Engine::Scope use(game.GetEngine());
        EXPECT_EQ(LevelQueueSettings::GlobalLevel(), 1) << "the win moved the queue on, as the game does";
    }
    ASSERT_TRUE(game.Press("Next"));
    game.Frames(2);
    EXPECT_EQ(game.Flow().Current(), Screen::Playing);
    EXPECT_EQ(game.GameState(), State::Prepare);
    EXPECT_EQ(game.Level(), "Door and plate");
}

TEST(GameFlow, RetryAfterAWinPlaysTheSameLevelWithTheQueueAsItFoundIt) {
    TempFolder folder;
    FlowGame game(folder / "store.json", StraightIn());
    game.Frames(2);
    game.WinTrail();
    ASSERT_TRUE(game.UntilScreen(Screen::WinCard));
    ASSERT_TRUE(game.Press("Retry"));
    game.Frames(2);
    EXPECT_EQ(game.Level(), "Trail");
    {
        const Engine::Scope use(game.GetEngine());
        EXPECT_EQ(LevelQueueSettings::GlobalLevel(), 0);
        EXPECT_EQ(LevelQueueSettings::CurrentLevel(), 0);
    }
    // Won again: the queue goes on once, and the best result stands beside the new one.
    game.WinTrail();
    ASSERT_TRUE(game.UntilScreen(Screen::WinCard));
    EXPECT_FALSE(game.Flow().LastWin()->recorded.first);
    {
        const Engine::Scope use(game.GetEngine());
        EXPECT_EQ(LevelQueueSettings::GlobalLevel(), 1);
        EXPECT_EQ(LevelQueueSettings::CurrentLevel(), 1);
    }
}

TEST(GameFlow, ALossLeavesTheFireWhereItStoppedRetryPlaysItAgainAndTwoLossesOfferTheHint) {
    TempFolder folder;
    FlowGame game(folder / "store.json", StraightIn());
    game.Frames(2);
    for (int loss = 1; loss <= 2; ++loss) {
        game.TapDetonator();
        ASSERT_TRUE(game.UntilScreen(Screen::LoseCard)) << "loss " << loss;
        EXPECT_EQ(game.GameState(), State::Lose);
        const std::vector<std::string> buttons = game.Flow().ButtonNames();
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), "Retry"), buttons.end());
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), "Levels"), buttons.end());
        EXPECT_EQ(std::find(buttons.begin(), buttons.end(), "Show hint") != buttons.end(), loss == 2)
            << "the hint after the second loss";
        const int burnt = game.Grains();
        game.Frames(300);
        EXPECT_EQ(game.Grains(), burnt) << "the board stays as the fire left it";
        EXPECT_EQ(game.GameState(), State::Lose);
        ASSERT_TRUE(game.Press("Retry"));
        game.Frames(2);
        EXPECT_EQ(game.GameState(), State::Prepare);
        EXPECT_EQ(game.Level(), "Trail");
    }
    // The hint plays the level's own winning recording as a ghost, which lights nothing and lays nothing.
    ASSERT_TRUE(game.Flow().ButtonRect("Hint"));
    const int preset = game.Grains();
    ASSERT_TRUE(game.Press("Hint"));
    EXPECT_TRUE(game.Flow().GhostShown());
    int most = 0;
    for (int i = 0; i < 120; ++i) {
        game.Frames(1);
        most = std::max(most, game.Flow().GhostMarks());
    }
    EXPECT_GT(most, 20) << "the trail drawn stroke by stroke";
    EXPECT_EQ(game.GameState(), State::Prepare);
    EXPECT_EQ(game.Grains(), preset);
    ASSERT_TRUE(game.Press("Hint"));
    EXPECT_FALSE(game.Flow().GhostShown()) << "the same button puts it away";
}

TEST(GameFlow, TheLevelSelectOpensWonAndReachedLevelsAndLocksTheRest) {
    TempFolder folder;
    SeedStore(folder / "store.json", 3);
    FlowGame game(folder / "store.json", Titled());
    ASSERT_TRUE(game.Press("Levels"));
    EXPECT_EQ(game.Flow().Current(), Screen::Levels);
    for (int level = 1; level <= 15; ++level) {
        EXPECT_EQ(game.Flow().ButtonRect("Level " + std::to_string(level)).has_value(), level <= 4)
            << "level " << level << ": three won, the fourth next, the rest locked";
    }
    ASSERT_TRUE(game.Press("Back"));
    EXPECT_EQ(game.Flow().Current(), Screen::Title);
    ASSERT_TRUE(game.Press("Levels"));
    ASSERT_TRUE(game.Press("Level 2"));
    game.Frames(2);
    EXPECT_EQ(game.Flow().Current(), Screen::Playing);
    EXPECT_EQ(game.Level(), "Door and plate");
    // Chosen again from the pause menu: the game's restart, on the chosen level.
    ASSERT_TRUE(game.Press("Pause"));
    ASSERT_TRUE(game.Press("Levels"));
    ASSERT_TRUE(game.Press("Level 1"));
    game.Frames(2);
    EXPECT_EQ(game.Level(), "Trail");
    game.WinTrail();
    ASSERT_TRUE(game.UntilScreen(Screen::WinCard));
    ASSERT_TRUE(game.Press("Next"));
    game.Frames(2);
    EXPECT_EQ(game.Level(), "Door and plate") << "next after a chosen level is the one after it";
}

TEST(GameFlow, PauseStopsTheGameAndItsSoundsAndTheSoundSettingIsKept) {
    TempFolder folder;
    {
        FlowGame game(folder / "store.json", StraightIn());
        game.Frames(2);
        game.Flow().TogglePause();
        EXPECT_EQ(game.Flow().Current(), Screen::Paused);
        const double at = game.GetEngine().time;
        game.Frames(30);
        EXPECT_EQ(game.GetEngine().time, at);
        ASSERT_TRUE(game.Press("Sound"));
        EXPECT_FALSE(game.Flow().Progress().SoundOn());
        EXPECT_TRUE(game.Flow().Mixer().Muted());
        EXPECT_EQ(game.Flow().Current(), Screen::Paused);
        game.Flow().TogglePause();
        EXPECT_EQ(game.Flow().Current(), Screen::Playing);
        game.Frames(3);
        EXPECT_GT(game.GetEngine().time, at);
    }
    FlowGame again(folder / "store.json", Titled());
    EXPECT_FALSE(again.Flow().Progress().SoundOn()) << "kept in the store";
    EXPECT_TRUE(again.Flow().Mixer().Muted());
}

TEST(GameFlow, AfterTheLastLevelAClosingCardThenTheQueueCyclesOn) {
    TempFolder folder;
    SeedStore(folder / "store.json", 14);
    FlowGame::Options options = StraightIn();
    options.replay = Asset("recordings/fireworks_win.json");
    FlowGame game(folder / "store.json", options);
    game.Frames(2);
    EXPECT_EQ(game.Level(), "Fireworks");
    ASSERT_TRUE(game.UntilScreen(Screen::WinCard, 3000));
    ASSERT_TRUE(game.Press("Next"));
    EXPECT_EQ(game.Flow().Current(), Screen::PackEnd);
    bool total = false;
    for (const GameFlow::ShownLabel& label : game.Flow().ShownLabels()) {
        total = total || label.text->text.find("15 of 15 levels completed") != std::string::npos;
    }
    EXPECT_TRUE(total);
    ASSERT_TRUE(game.Press("Play on"));
    game.Frames(2);
    EXPECT_EQ(game.Flow().Current(), Screen::Playing);
    EXPECT_EQ(game.Level(), "Trail") << "the bundled queue cycles";
    const Engine::Scope use(game.GetEngine());
    EXPECT_EQ(LevelQueueSettings::GlobalLevel(), 15);
}

TEST(GameFlow, ProgressSurvivesANewGameOnTheSameStoreAndADamagedEntryCountsAsNone) {
    TempFolder folder;
    {
        FlowGame game(folder / "store.json", Titled());
        ASSERT_TRUE(game.Press("Play"));
        game.Frames(2);
        game.WinTrail();
        ASSERT_TRUE(game.UntilScreen(Screen::WinCard));
    }
    {
        SettingsStore store(folder / "store.json");
        store.Load();
        store.SetString(SavedProgress::KeyOf("Door and plate"), "grains lots seconds 3");
        store.Save();
    }
    FlowGame game(folder / "store.json", Titled());
    EXPECT_TRUE(game.Flow().Progress().Completed("Trail"));
    EXPECT_FALSE(game.Flow().Progress().Completed("Door and plate"));
    ASSERT_TRUE(game.Press("Levels"));
    EXPECT_TRUE(game.Flow().ButtonRect("Level 2")) << "next to win";
    EXPECT_FALSE(game.Flow().ButtonRect("Level 3"));
    ASSERT_TRUE(game.Press("Back"));
    ASSERT_TRUE(game.Press("Play"));
    game.Frames(2);
    EXPECT_EQ(game.Level(), "Door and plate") << "Play continues where the queue was left";
}

TEST(GameFlow, AReplaysOutcomeAndHashAreTheSameWithTheScreensAsWithout) {
    TempFolder folder;
    const auto play = [&](bool withFlow) {
        GameSessionDef def;
        def.settings = folder / (withFlow ? "with.json" : "without.json");
        def.levels = {Asset("levels/key_door.json")};
        GameSession session(def, std::make_unique<ReplayInput>(Asset("recordings/key_door_win.json")));
        RegisterAllTypes();
        const Engine::Scope use(session.GetEngine());
        EXPECT_EQ(session.Load(), "");
        std::unique_ptr<GameFlow> flow;
        if (withFlow) {
            GameFlowDef flowDef;
            flowDef.title = false;
            flow = std::make_unique<GameFlow>(session, flowDef);
            flow->SetScreen(540, 960);
        }
        AttemptReport first;
        session.AttemptEnded.AddForever([&first](const AttemptReport& r) {
            if (r.attempt == 1) {
                first = r;
            }
        });
        for (int i = 0; i < 2000 && !session.AttemptDecided(); ++i) {
            if (flow) {
                flow->Update(1.0f / 60.0f);
            }
            session.RunFrame(session.NextFrameLength(1.0f / 60.0f));
        }
        flow.reset();
        session.End();
        return first;
    };
    const AttemptReport with = play(true);
    const AttemptReport without = play(false);
    EXPECT_EQ(with.outcome, AttemptOutcome::Win);
    EXPECT_EQ(with.outcome, without.outcome);
    EXPECT_EQ(with.frame, without.frame);
    EXPECT_EQ(with.hash, without.hash);
}

TEST(GameFlow, EveryBundledLevelHasAOneLineHint) {
    TempFolder folder;
    FlowGame game(folder / "store.json", Titled());
    const LevelQueueSettings& queue = *game.Game().levelSettings;
    ASSERT_EQ(queue.levels.size(), testing::BundledNames().size());
    for (std::size_t i = 0; i < queue.levels.size(); ++i) {
        const LevelController& level = *queue.levels[i];
        EXPECT_EQ(level.GetSceneObject().Name(), testing::BundledNames()[i]);
        EXPECT_FALSE(level.hint.empty()) << level.GetSceneObject().Name();
        EXPECT_EQ(level.hint.find('\n'), std::string::npos) << level.GetSceneObject().Name();
        EXPECT_LE(level.hint.size(), 80u) << level.GetSceneObject().Name() << ": two lines of the intro at most";
    }
}

} // namespace
} // namespace powder
