#include "game/AttemptTimeline.h"

#include "engine/runtime/Engine.h"
#include "game/AllTypes.h"
#include "game/GameSession.h"
#include "game/InputRecorder.h"
#include "game/LivePointerInput.h"
#include "game/ReplayInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace powder {
namespace {

namespace fs = std::filesystem;

fs::path Asset(const std::string& path) {
    return fs::path(POWDER_ASSETS_DIR) / path;
}

/// The timeline of the first attempt of `recording` replayed on `level`, as its lines.
std::vector<std::string> Explained(const std::string& level, const std::string& recording) {
    RegisterAllTypes();
    GameSessionDef def;
    def.levels = {Asset("levels/" + level)};
    GameSession session(std::move(def), std::make_unique<ReplayInput>(Asset("recordings/" + recording)));
    EXPECT_EQ(session.Load(), "");
    AttemptTimeline timeline(session);
    std::vector<std::string> lines;
    session.AttemptEnded.AddForever([&](const AttemptReport& report) {
        if (lines.empty()) {
            for (const AttemptTimeline::Entry& entry : timeline.Finish(report)) {
                lines.push_back(entry.text);
            }
        }
    });
    for (int frame = 0; frame < 60 * 40 && session.Decided() == 0; ++frame) {
        session.RunFrame(session.NextFrameLength(InputRecorder::defaultFrameLength));
    }
    session.End();
    return lines;
}

/// Each of `wanted` starts a line of `lines`, in this order (other lines may come between).
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        if (at < wanted.size() && line.rfind(wanted[at], 0) == 0) {
            ++at;
        }
    }
    std::string shown;
    for (const std::string& line : lines) {
        shown += line + "\n";
    }
    EXPECT_EQ(at, wanted.size()) << "missing \"" << (at < wanted.size() ? wanted[at] : "") << "\" in\n" << shown;
}

TEST(AttemptTimeline, TellsTheStrokesTheIgnitionEveryMechanismThatActedAndWhyTheAttemptWasWon) {
    const struct {
        const char* level;
        const char* recording;
        std::vector<std::string> wanted;
    } cases[] = {
        {"key_door.json",
         "key_door_win.json",
         {"the attempt begins", "the level \"Key and door\" is built", "stroke from (-3, -3.1) to (2, 3)",
          "tap at (-3, -3.5)", "Detonator on Detonator at (-3, -3.5): detonated",
          "the first burn report: fire at (-3, -3.5), reach 1", "DitonateTrigger on Key at (-3, -0.5): fired",
          "Key on Key at (-3, -0.5): collected", "Door on Door at (2, 1.2): open",
          "DitonateTrigger on Rocket at (2, 3.2): fired", "Rocket on Rocket at (2, 3.2): launched",
          "outcome Win: every main trigger fired while the fire was spreading (DitonateTrigger on Rocket)"}},
        {"door_plate.json",
         "door_plate_win.json",
         {"press at (2.5, -2) held 0.3 s", "PressurePlate on Plate at (2.5, -2): pressed",
          "Door on Door at (0, 0): open", "stroke from (0, -2.6) to (0, 3): 5.6 units in 1.12 s", "outcome Win"}},
        {"inverted_plate.json",
         "inverted_plate_win.json",
         {"PressurePlate on Inverted Plate at (-3, 1.5): pressed", "tap at (-3, -3.5)",
          "PressurePlate on Inverted Plate at (-3, 1.5): released", "Door on Door at (1, 0): open", "outcome Win"}},
        {"gatekeeper.json",
         "gatekeeper_win.json",
         {"Key on Key at (3.5, -1.5): collected", "MovingObject on Gate at (0, 0): moving",
          "MovingObject on Gate at (0, 0): arrived", "RocketJumper on Rocket Jumper at (0, -1.5): landed",
          "outcome Win"}},
        {"rope_river.json",
         "rope_river_win.json",
         {"Stick on Stick Near at (-2.5, -1.7): lit its ropes", "Stick on Stick Far at (-2.5, 1.7): set off by a rope",
          "outcome Win"}},
        {"jumper_chasm.json",
         "jumper_chasm_win.json",
         {"RocketJumper on Rocket Jumper at (-1, -2.5): flying", "RocketJumper on Rocket Jumper at (-1, -2.5): landed",
          "outcome Win"}},
        {"fork.json",
         "fork_lose.json",
         {"the first burn report", "outcome Lose: no burn progress for 1 s after ",
          "; main triggers not fired: DitonateTrigger on Rocket"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        std::vector<std::string> wanted = c.wanted;
        std::vector<std::string> lines = Explained(c.level, c.recording);
        if (std::string(c.recording).find("lose") != std::string::npos) {
            // The reason is one line: its parts are looked for in it.
            ASSERT_FALSE(lines.empty());
            const std::string& last = lines.back();
            EXPECT_EQ(last.rfind("outcome Lose: no burn progress for 1 s after ", 0), 0u) << last;
            EXPECT_NE(last.find("main triggers not fired: DitonateTrigger on Rocket"), std::string::npos) << last;
            EXPECT_NE(last.find("burn reports came at"), std::string::npos) << last;
            wanted.resize(1);
        }
        ExpectInOrder(lines, wanted);
    }
}

TEST(AttemptTimeline, AnAttemptCutShortSaysSoAndEachAttemptHasItsOwnLines) {
    RegisterAllTypes();
    GameSessionDef def;
    def.levels = {Asset("levels/trail.json")};
    GameSession session(std::move(def), std::make_unique<LivePointerInput>());
    ASSERT_EQ(session.Load(), "");
    AttemptTimeline timeline(session);
    std::vector<std::vector<AttemptTimeline::Entry>> finished;
    session.AttemptEnded.AddForever([&](const AttemptReport& report) { finished.push_back(timeline.Finish(report)); });
    for (int frame = 0; frame < 30; ++frame) {
        session.RunFrame(InputRecorder::defaultFrameLength);
    }
    session.GiveUp();
    for (int frame = 0; frame < 30; ++frame) {
        session.RunFrame(InputRecorder::defaultFrameLength);
    }
    session.End();
    ASSERT_EQ(finished.size(), 2u);
    ASSERT_FALSE(finished[0].empty());
    EXPECT_EQ(finished[0].front().text, "the attempt begins");
    EXPECT_EQ(finished[0].back().text, "given up before an outcome");
    EXPECT_NEAR(finished[0].back().time, 0.5, 0.02);
    EXPECT_EQ(finished[1].front().text, "the attempt begins");
    EXPECT_EQ(finished[1].back().text, "unfinished: the run ended before an outcome");
    // Handed over once.
    AttemptReport again;
    again.attempt = 1;
    EXPECT_TRUE(timeline.Finish(again).empty());
}

TEST(AttemptTimeline, LinesShowTheTimeBeforeTheText) {
    EXPECT_EQ(AttemptTimeline::Line({1.234, "tap at (0, 0)"}), "    1.23 s  tap at (0, 0)");
    EXPECT_EQ(AttemptTimeline::Point({1.255f, 0.5f, -3.0f}), "(1.25, -3)");
    EXPECT_EQ(AttemptTimeline::Point({-0.001f, 0, 2.5f}), "(0, 2.5)");
}

} // namespace
} // namespace powder
