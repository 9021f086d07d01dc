#include "app/EditorTools.h"

#include "app/RecordPath.h"
#include "editor/LevelEditor.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/PlayerController.h"
#include "mechanisms/Detonator.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace powder {
namespace {

namespace fs = std::filesystem;
constexpr float frame = InputRecorder::defaultFrameLength;

std::size_t PaletteEntry(const LevelEditor& editor, const std::string& label) {
    for (std::size_t i = 0; i < editor.Palette().size(); ++i) {
        if (editor.Palette()[i].label == label) {
            return i;
        }
    }
    ADD_FAILURE() << "no palette entry " << label;
    return 0;
}

EditorField FieldOf(LevelEditor& editor, const LevelObjectRef& object, const std::string& type,
                    const std::string& label) {
    for (const EditorField& field : editor.Fields(object)) {
        if (field.type == type && field.label == label) {
            return field;
        }
    }
    ADD_FAILURE() << "no field " << type << " " << label;
    return {};
}

/// Plays the editor's play-test with a pointer driven by the test, at world points on the ground.
class Player {
public:
    explicit Player(LevelEditor& editor)
        : editor(editor), session(*editor.PlayTest()),
          pointer(session.GetEngine().Input().SetSource(std::make_unique<ScriptedInputSource>())) {}

    Vector2 Screen(Vector2 ground) {
        const Engine::Scope use(session.GetEngine());
        const Camera* camera = session.Player()->mainCamera.Get();
        const Vector3 p = camera->WorldToScreenPoint(Vector3(ground.x, session.Player()->targetY, ground.y));
        return {p.x, p.y};
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            editor.PlayFrame(frame);
        }
    }
    /// Drags along the points at about 5 units a second, one move a frame.
    void Draw(const std::vector<Vector2>& points) {
        pointer.Press(Screen(points.front()));
        Frames(1);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Vector2 from = points[i - 1];
            const Vector2 to = points[i];
            const int moves = std::max(1, static_cast<int>(std::ceil((to - from).magnitude() / 0.08f)));
            for (int m = 1; m <= moves; ++m) {
                pointer.Move(Screen(from + (to - from) * (static_cast<float>(m) / static_cast<float>(moves))));
                Frames(1);
            }
        }
        pointer.Release(Screen(points.back()));
        Frames(1);
    }
    void Tap(Vector2 ground) {
        pointer.Press(Screen(ground));
        Frames(1);
        pointer.Release(Screen(ground));
        Frames(1);
    }
    /// Runs until the attempt under way has its outcome, at most 30 s.
    void UntilDecided() {
        for (int i = 0; i < 30 * 60 && !session.AttemptDecided(); ++i) {
            editor.PlayFrame(frame);
        }
    }

    LevelEditor& editor;
    GameSession& session;
    ScriptedInputSource& pointer;
};

TEST(EditorTools, ALevelMadeWithTheEditorsCommandsPassesCheckWithTheRecordingsOfItsPlayTests) {
    const testing::TempFolder folder;
    const fs::path level = folder / "around_the_pond.json";
    EditorTools tools;
    LevelEditorDef def;
    def.level = level;
    def.recordings = folder / "recordings";
    def.tools = &tools;
    auto opened = LevelEditor::Open(def);
    ASSERT_TRUE(opened) << opened.Error().Message();
    LevelEditor& editor = *opened.Value();

    // From nothing: the new level's detonator and rocket, a pond between them, a key that opens a door beside it.
    const LevelObjectRef detonator{{0}, ""};
    const LevelObjectRef rocket{{1}, ""};
    ASSERT_EQ(editor.MoveTo(detonator, {-1, -3.5f}), "");
    ASSERT_EQ(editor.MoveTo(rocket, {1, 3.5f}), "");
    ASSERT_EQ(editor.Place(PaletteEntry(editor, "Water"), {0, 0}), "");
    const LevelObjectRef pond = *editor.Selection();
    ASSERT_EQ(editor.Rename(pond, "Pond"), "");
    ASSERT_EQ(editor.SetField(pond, FieldOf(editor, pond, "BoxCollider", "size"), "6, 0.2, 1.5"), "");
    ASSERT_EQ(editor.SetScale(LevelObjectRef{pond.path, "Surface"}, {6, 0.2f, 1.5f}), "");
    ASSERT_EQ(editor.Place(PaletteEntry(editor, "Powder store"), {-4, 0}), "");
    const LevelObjectRef store = *editor.Selection();
    ASSERT_EQ(editor.SetField(store, FieldOf(editor, store, "PowderSpawnerCircle", "range"), "0.8"), "");
    EXPECT_TRUE(editor.Problems().empty()) << editor.Problems().front().text;
    ASSERT_EQ(editor.Save(), "");

    // Play-test: a trail from the detonator round the pond's west end, over the store, to the rocket; then light it.
    ASSERT_EQ(editor.StartPlayTest(), "");
    EXPECT_NE(editor.Place(0, {0, 0}), "") << "no edits while playing";
    {
        Player player(editor);
        player.Frames(5);
        player.Draw({{-1, -3.1f}, {-4, -1.5f}, {-4, 1.5f}, {0.8f, 3.2f}});
        player.Frames(10);
        player.Tap({-1, -3.5f});
        player.UntilDecided();
        ASSERT_TRUE(editor.LastAttempt().has_value());
        ASSERT_EQ(editor.LastAttempt()->report.outcome, AttemptOutcome::Win);
        const std::string kept = editor.KeepAttempt(true);
        EXPECT_EQ(kept.rfind("kept around_the_pond_win.path.json and around_the_pond_win.json and "
                             "around_the_pond_win.hashes; powder check: not yet passed:",
                             0),
                  0u)
            << kept;
        EXPECT_NE(kept.find("lose: "), std::string::npos) << "only the losing recording is missing: " << kept;
        EXPECT_EQ(editor.KeepAttempt(false), "no lost attempt to keep: play the level to a loss first");

        // The next attempt, after the win's sequence: lit with nothing drawn, the fire dies at the detonator.
        for (int i = 0; i < 10 * 60 && editor.PlayTest()->Attempt() < 2; ++i) {
            player.Frames(1);
        }
        ASSERT_EQ(editor.PlayTest()->Attempt(), 2);
        player.Frames(5);
        player.Tap({-1, -3.5f});
        player.UntilDecided();
        ASSERT_EQ(editor.LastAttempt()->report.outcome, AttemptOutcome::Lose);
        // Why it ended, as the timeline tells it.
        const std::vector<AttemptTimeline::Entry>& timeline = editor.LastAttempt()->timeline;
        ASSERT_FALSE(timeline.empty());
        EXPECT_EQ(timeline.back().text.rfind("outcome Lose: no burn progress", 0), 0u) << timeline.back().text;
        const std::string kept2 = editor.KeepAttempt(false);
        EXPECT_EQ(kept2, "kept around_the_pond_lose.path.json and around_the_pond_lose.json; powder check: passed");
    }
    editor.StopPlayTest();
    EXPECT_EQ(editor.Place(PaletteEntry(editor, "Wall"), {3, -2}), "") << "editing again once the play-test is over";
    ASSERT_TRUE(editor.Undo());

    // powder check passes on the level as saved, with the recordings the play-tests made.
    const LevelTools::Checked checked = editor.Check();
    EXPECT_TRUE(checked.passed) << checked.report;
    EXPECT_NE(checked.report.find("ok    ok    ok    ok"), std::string::npos) << checked.report;
    // The recording is what its path file makes, as `record-path` would make it.
    Result<RecordingPath> path = ReadRecordingPath(def.recordings / "around_the_pond_win.path.json");
    ASSERT_TRUE(path) << path.Error().Message();
    EXPECT_EQ(path.Value().level, level.string());
    Engine reader;
    const Engine::Scope use(reader);
    auto recording = InputRecorder::Read(def.recordings / "around_the_pond_win.json");
    ASSERT_TRUE(recording) << recording.Error().Message();
    EXPECT_EQ(recording.Value()->recordedQueue, path.Value().recording->recordedQueue);
}

} // namespace
} // namespace powder
