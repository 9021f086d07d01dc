#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/AllTypes.h"
#include "game/GameController.h"
#include "game/GameSession.h"
#include "game/ReplayInput.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace powder {
namespace {

std::filesystem::path Asset(const std::string& path) {
    return std::filesystem::path(POWDER_ASSETS_DIR) / path;
}

double Luminance(Color c) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

Color Over(Color top, Color under) {
    const float a = top.a;
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1.0f};
}

double Contrast(Color text, Color panel, Color board) {
    const Color behind = Over(panel, board);
    const double a = Luminance(Over(text, behind));
    const double b = Luminance(behind);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

/// The game scene's own labels, as `powder run` and `powder render` show them: each on a panel of its own that
/// fades with it, so that the words read on any board.
TEST(SceneLabels, TheWinAndLoseLabelsFadeInOnAPanelThatKeepsThemReadable) {
    for (const bool win : {true, false}) {
        testing::TempFolder folder;
        RegisterAllTypes();
        GameSessionDef def;
        def.settings = folder / "store.json";
        def.levels = {Asset("levels/trail.json")};
        GameSession session(def, std::make_unique<ReplayInput>(
                                     Asset(win ? "recordings/trail_win.json" : "recordings/trail_lose.json")));
        const Engine::Scope use(session.GetEngine());
        ASSERT_EQ(session.Load(), "");
        GameController& game = *session.Game();
        Text& label = win ? *game.levelComplete : *game.tryAgain;
        const Image* panel = label.GetSceneObject().GetComponent<Image>();
        ASSERT_NE(panel, nullptr) << label.text;
        session.RunFrame(1.0f / 60.0f);
        EXPECT_EQ(label.color.a, 0.0f);
        EXPECT_EQ(panel->color.a, 0.0f) << "hidden with its label at the start";
        for (int i = 0; i < 5000 && !session.AttemptDecided(); ++i) {
            session.RunFrame(session.NextFrameLength(1.0f / 60.0f));
        }
        ASSERT_TRUE(session.AttemptDecided());
        // Fully shown 1 s (a loss) or 2 s (a win) after the outcome.
        for (int i = 0; i < (win ? 125 : 65); ++i) {
            session.RunFrame(1.0f / 60.0f);
        }
        EXPECT_NEAR(label.color.a, 1.0f, 1e-4f) << label.text;
        EXPECT_GT(panel->color.a, 0.8f) << label.text;
        EXPECT_TRUE(panel->IsActiveAndEnabled());
        for (const Color board :
             {Color::white(), Color::black(), Color(0.78f, 0.71f, 0.55f), Color(1.0f, 0.85f, 0.3f)}) {
            const Color text(label.color.r, label.color.g, label.color.b, 1.0f);
            EXPECT_GE(Contrast(text, panel->color, board), 4.5) << label.text;
        }
    }
}

} // namespace
} // namespace powder
