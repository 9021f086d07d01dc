// The figures a designer times a level with, measured in play and held against what docs/levels.md says, so
// that the page cannot drift from the code.

#include "app/RecordPath.h"
#include "engine/runtime/Engine.h"
#include "game/AllTypes.h"
#include "game/GameController.h"
#include "game/GameSession.h"
#include "game/LevelController.h"
#include "game/PlayerController.h"
#include "mechanisms/DitonateTrigger.h"
#include "powder/Powder.h"
#include "powder/PowderController.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace powder {
namespace {

namespace fs = std::filesystem;
constexpr float frame = InputRecorder::defaultFrameLength;

/// A recording made in the test, replayed as the player's input.
class GivenRecording final : public PlayerInput {
public:
    explicit GivenRecording(std::unique_ptr<InputRecorder> recording) : recording(std::move(recording)) {}
    void Attach(PlayerController& player) override {
        player.recorderData = recording.get();
        player.recorderMode = PlayerController::RecordMode::Read;
    }

private:
    std::unique_ptr<InputRecorder> recording;
};

/// A session on `level` with the steps of a path file (docs/levels.md) as the input.
std::unique_ptr<GameSession> Play(const std::string& level, const std::string& steps) {
    RegisterAllTypes();
    const testing::TempFolder folder;
    testing::TempFolder::Write(folder / "a.path.json",
                               R"({"level": "levels/)" + level + R"(", "steps": )" + steps + "}");
    Result<RecordingPath> path = ReadRecordingPath(folder / "a.path.json");
    EXPECT_TRUE(path) << path.Error().Message();
    GameSessionDef def;
    def.levels = {fs::path(POWDER_ASSETS_DIR) / "levels" / level};
    auto session = std::make_unique<GameSession>(std::move(def),
                                                 std::make_unique<GivenRecording>(std::move(path.Value().recording)));
    EXPECT_EQ(session->Load(), "");
    return session;
}

/// Runs frames until `done` says so, at most `seconds` of them.
void RunUntil(GameSession& session, const std::function<bool()>& done, float seconds = 30) {
    for (int i = 0; i < static_cast<int>(seconds / frame) && !done(); ++i) {
        session.RunFrame(frame);
    }
}

std::vector<Powder*> Grains(GameSession& session) {
    return session.GetEngine().FindObjectsOfType<Powder>();
}

/// The figures docs/levels.md gives in its table of them: the first number of each row's value, by its name.
std::map<std::string, double> DocumentedFigures() {
    std::ifstream in(fs::path(POWDER_ASSETS_DIR).parent_path() / "docs" / "levels.md");
    std::map<std::string, double> figures;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("| figure |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable) {
            continue;
        }
        if (line.empty() || line[0] != '|') {
            break;
        }
        std::vector<std::string> cells;
        std::stringstream row(line.substr(1));
        std::string cell;
        while (std::getline(row, cell, '|')) {
            cells.push_back(
                cell.substr(cell.find_first_not_of(' '), cell.find_last_not_of(' ') - cell.find_first_not_of(' ') + 1));
        }
        if (cells.size() < 2 || cells[0].rfind("---", 0) == 0) {
            continue;
        }
        const std::size_t digit = cells[1].find_first_of("0123456789");
        if (digit != std::string::npos) {
            figures[cells[0]] = std::stod(cells[1].substr(digit));
        }
    }
    return figures;
}

struct Measured {
    double value;
    /// How far the page's figure may lie from the measurement: it is rounded for reading.
    double tolerance;
};

/// The trail of trail_win.path.json: a straight stroke at the default speed along z = 0, then the tap.
struct TrailFigures {
    double grainsPerUnit = 0;
    double width = 0;
    double fireSpeed = 0;
};

TrailFigures MeasureTrail() {
    auto session =
        Play("trail.json", R"([{"wait": 0.2}, {"draw": [[-2.6, 0], [3, 0]]}, {"wait": 1}, {"tap": [-3, 0]}])");
    GameController& game = *session->Game();
    RunUntil(*session, [&] { return game.State() == GameController::GameState::Blow; });
    TrailFigures figures;
    // Away from both ends, where the detonator's disc and the stroke's last press do not count.
    const float from = -1.5f;
    const float to = 2;
    float low = 1;
    float high = -1;
    int count = 0;
    for (const Powder* grain : Grains(*session)) {
        const Vector3 p = grain->GetTransform().Position();
        if (p.x >= from && p.x <= to) {
            ++count;
            low = std::min(low, p.z);
            high = std::max(high, p.z);
        }
    }
    figures.grainsPerUnit = count / (to - from);
    figures.width = high - low;

    // When each grain there is first seen burned; the front's speed is the slope of place against time.
    std::map<std::uint64_t, std::pair<double, float>> burned;
    RunUntil(*session, [&] {
        for (const Powder* grain : Grains(*session)) {
            const float x = grain->GetTransform().Position().x;
            if (grain->isBurned && x >= from && x <= to) {
                burned.try_emplace(grain->GetInstanceID(), session->GetEngine().time, x);
            }
        }
        return session->Decided() > 0;
    });
    double st = 0, sx = 0, stt = 0, stx = 0;
    for (const auto& [id, seen] : burned) {
        st += seen.first;
        sx += seen.second;
        stt += seen.first * seen.first;
        stx += seen.first * seen.second;
    }
    const double n = static_cast<double>(burned.size());
    figures.fireSpeed = (n * stx - st * sx) / (n * stt - st * st);
    EXPECT_GT(burned.size(), static_cast<std::size_t>(count / 2)) << "the fire ran the trail";
    return figures;
}

/// A grain lit by hand: how long it takes to count as burned (and light its neighbours) and to burn away.
std::pair<double, double> MeasureGrainBurn() {
    auto session = Play("trail.json", R"([{"wait": 5}])");
    GameController& game = *session->Game();
    RunUntil(*session, [&] { return game.State() == GameController::GameState::Prepare; });
    // Some way into Prepare, so the starter grains have landed.
    RunUntil(
        *session, [] { return false; }, 0.5f);
    Powder* grain = Grains(*session).front();
    Ref<Powder> watched(grain);
    const double lit = session->GetEngine().time;
    {
        const Engine::Scope use(session->GetEngine());
        grain->BlowUp();
    }
    double half = -1;
    double gone = -1;
    // At the game's frame rate: a burn advances once a frame.
    for (int i = 0; i < 600 && gone < 0; ++i) {
        session->RunFrame(frame);
        if (half < 0 && watched && watched->isBurned) {
            half = session->GetEngine().time - lit;
        }
        if (!watched) {
            gone = session->GetEngine().time - lit;
        }
    }
    return {half, gone};
}

/// The longest time between the last press of one stroke and the first of the next that still lays the strip
/// bridging them, in fixed steps of input.
double MeasureBridge() {
    double longest = 0;
    for (int waitSteps = 0; waitSteps <= 6; ++waitSteps) {
        const std::string wait = std::to_string(waitSteps * 0.02);
        auto session = Play("trail.json", R"([{"wait": 0.2}, {"draw": [[-2, 2], [-1, 2]]}, {"wait": )" + wait +
                                              R"(}, {"draw": [[0, 2], [1, 2]]}, {"wait": 0.5}])");
        RunUntil(
            *session, [] { return false; }, 1.2f);
        int between = 0;
        for (const Powder* grain : Grains(*session)) {
            const Vector3 p = grain->GetTransform().Position();
            between += p.x > -0.6f && p.x < -0.4f && std::abs(p.z - 2) < 0.5f ? 1 : 0;
        }
        // The last held step, the step the pointer goes up, the wait, the step it goes down again.
        if (between > 0) {
            longest = (waitSteps + 2) * 0.02;
        }
    }
    return longest;
}

/// How far from the rocket's trigger (range 0.3) a single burning grain sets it off.
double MeasureTriggerReach() {
    auto fires = [](float distance) {
        auto session = Play("trail.json", R"([{"wait": 5}])");
        GameController& game = *session->Game();
        RunUntil(*session, [&] { return game.State() == GameController::GameState::Prepare; });
        const Engine::Scope use(session->GetEngine());
        LevelController& level = *game.currentLevelController.Get();
        DitonateTrigger* trigger = level.GetSceneObject().GetComponentInChildren<DitonateTrigger>();
        const Vector3 at = trigger->GetTransform().Position() + Vector3(-distance, 0, 0);
        game.powderController->SpawnPowderInPoint(at, 0.05f);
        Powder* nearest = nullptr;
        for (Powder* grain : Grains(*session)) {
            if (nearest == nullptr || (grain->GetTransform().Position() - at).sqrMagnitude() <
                                          (nearest->GetTransform().Position() - at).sqrMagnitude()) {
                nearest = grain;
            }
        }
        nearest->BlowUp();
        RunUntil(
            *session, [&] { return trigger->IsTriggered(); }, 1);
        return trigger->IsTriggered();
    };
    float inside = 0.3f;
    float outside = 1.5f;
    EXPECT_TRUE(fires(inside));
    EXPECT_FALSE(fires(outside));
    while (outside - inside > 0.005f) {
        const float middle = (inside + outside) / 2;
        (fires(middle) ? inside : outside) = middle;
    }
    return inside;
}

TEST(LevelFigures, TheFiguresOfTheLevelsPageAreWhatThePlayMeasures) {
    const TrailFigures trail = MeasureTrail();
    const auto [burnedAt, burnTime] = MeasureGrainBurn();
    const std::map<std::string, Measured> measured = {
        {"fire speed along a trail", {trail.fireSpeed, 0.1}},
        {"a grain's burn", {burnTime, 0.02}},
        {"a grain lights its neighbours after", {burnedAt, 0.02}},
        {"trail width", {trail.width, 0.05}},
        {"grains per unit of trail", {trail.grainsPerUnit, 3}},
        {"strokes are bridged when the next press comes within", {MeasureBridge(), 0.001}},
        {"a trigger of range 0.3 fires at a burning grain within", {MeasureTriggerReach(), 0.02}},
    };
    const std::map<std::string, double> documented = DocumentedFigures();
    for (const auto& [name, figure] : measured) {
        SCOPED_TRACE(name);
        auto it = documented.find(name);
        if (it == documented.end()) {
            ADD_FAILURE() << "docs/levels.md has no row \"" << name << "\" in its table of figures; measured "
                          << figure.value;
            continue;
        }
        EXPECT_NEAR(it->second, figure.value, figure.tolerance) << "measured " << figure.value;
    }
    EXPECT_EQ(documented.size(), measured.size()) << "every figure on the page is measured here";
}

} // namespace
} // namespace powder
