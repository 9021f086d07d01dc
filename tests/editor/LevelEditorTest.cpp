#include "editor/LevelEditor.h"

#include "engine/runtime/Engine.h"
#include "game/LevelController.h"
#include "mechanisms/DitonateTrigger.h"
#include "mechanisms/Door.h"
#include "mechanisms/Key.h"
#include "mechanisms/MovingObject.h"
#include "powder/PowderSpawnerCircle.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace powder {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<LevelEditor> Open(const fs::path& level) {
    LevelEditorDef def;
    def.level = level;
    auto opened = LevelEditor::Open(def);
    EXPECT_TRUE(opened) << opened.Error().Message();
    return opened ? std::move(opened.Value()) : nullptr;
}

std::size_t PaletteEntry(const LevelEditor& editor, const std::string& label) {
    for (std::size_t i = 0; i < editor.Palette().size(); ++i) {
        if (editor.Palette()[i].label == label) {
            return i;
        }
    }
    ADD_FAILURE() << "no palette entry " << label;
    return 0;
}

std::optional<EditorField> FieldNamed(const std::vector<EditorField>& fields, const std::string& type,
                                      const std::string& label) {
    for (const EditorField& field : fields) {
        if (field.type == type && field.label == label) {
            return field;
        }
    }
    ADD_FAILURE() << "no field " << type << " " << label;
    return std::nullopt;
}

TEST(LevelEditor, EveryBundledLevelOpensAndSavesWithoutEditsAsTheSameBytes) {
    const testing::TempFolder folder;
    std::size_t levels = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(POWDER_ASSETS_DIR) / "levels")) {
        const fs::path copy = folder / entry.path().filename().string();
        fs::copy_file(entry.path(), copy);
        const std::string before = testing::TempFolder::Read(copy);
        std::unique_ptr<LevelEditor> editor = Open(copy);
        ASSERT_NE(editor, nullptr) << entry.path();
        EXPECT_FALSE(editor->Unsaved()) << entry.path();
        EXPECT_TRUE(editor->Problems().empty()) << entry.path() << ": " << editor->Problems().front().text;
        ASSERT_EQ(editor->Save(), "");
        EXPECT_EQ(testing::TempFolder::Read(copy), before) << entry.path();
        ++levels;
    }
    EXPECT_GE(levels, 15u);
}

TEST(LevelEditor, ANewLevelComesFromTheTemplateNamedAfterItsFileAndIsUnsavedUntilSaved) {
    const testing::TempFolder folder;
    const fs::path file = folder / "my_first_level.json";
    std::unique_ptr<LevelEditor> editor = Open(file);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Unsaved());
    EXPECT_FALSE(fs::exists(file));
    ASSERT_NE(editor->Level(), nullptr);
    EXPECT_EQ(editor->Level()->GetSceneObject().Name(), "My first level");
    // A detonator and a rocket: a level that loads and keeps the rules from the start.
    EXPECT_TRUE(editor->Problems().empty()) << editor->Problems().front().text;
    ASSERT_EQ(editor->Save(), "");
    EXPECT_FALSE(editor->Unsaved());
    EXPECT_EQ(testing::TempFolder::Read(file), editor->Text());
}

TEST(LevelEditor, PlacesMovesTurnsScalesAndWiresObjectsWritingTheirKeysInTheFile) {
    const testing::TempFolder folder;
    std::unique_ptr<LevelEditor> editor = Open(folder / "wired.json");
    ASSERT_NE(editor, nullptr);
    editor->gridStep = 0.5f;
    ASSERT_EQ(editor->Place(PaletteEntry(*editor, "Key"), {-2.2f, 0.9f}), "");
    const LevelObjectRef key = *editor->Selection();
    ASSERT_EQ(editor->Place(PaletteEntry(*editor, "Door"), {1, 1}), "");
    const LevelObjectRef door = *editor->Selection();
    EXPECT_EQ(editor->NameOf(key), "Key");
    EXPECT_EQ(editor->Live(key)->GetTransform().Position(), Vector3(-2, 0, 1)) << "on the grid";
    ASSERT_EQ(editor->MoveTo(door, {2.1f, 1.6f}), "");
    ASSERT_EQ(editor->Turn(door, 90), "");
    ASSERT_EQ(editor->SetScale(door, {1.5f, 1, 1}), "");

    // Wire the door to the key: the key's own trigger, named through its placement's id.
    const std::optional<EditorField> trigger = FieldNamed(editor->Fields(door), "Door", "trigger");
    ASSERT_TRUE(trigger);
    ASSERT_EQ(editor->SetReference(door, *trigger, key), "");
    const std::optional<EditorField> openTime = FieldNamed(editor->Fields(door), "Door", "openTime");
    ASSERT_TRUE(openTime);
    ASSERT_EQ(editor->SetField(door, *openTime, "0.75"), "");

    const Door* live = editor->Live(door)->GetComponent<Door>();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->trigger.Get(), editor->Live(key)->GetComponent<DitonateTrigger>());
    EXPECT_EQ(live->openTime, 0.75f);
    EXPECT_NEAR(live->GetTransform().LocalEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(live->GetTransform().Position(), Vector3(2, 0.2f, 1.5f));
    // The file says just that, in the order of an object's keys, with the placement named where it is wired.
    const std::string& text = editor->Text();
    EXPECT_NE(text.find(R"({"id": "key", "name": "Key", "template": "mechanisms/key.json", "position": [-2, 0, 1]})"),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find(
            R"({"name": "Door", "template": "mechanisms/door.json", "position": [2, 0.2, 1.5], "rotation": [0, 90, 0],)"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("fields": {"Door": {"trigger": {"ref": "key"}, "openTime": 0.75}})"), std::string::npos)
        << text;
}

TEST(LevelEditor, UndoAndRedoWalkTheCommandsWithTheirSelection) {
    const testing::TempFolder folder;
    std::unique_ptr<LevelEditor> editor = Open(folder / "undo.json");
    ASSERT_NE(editor, nullptr);
    const std::string opened = editor->Text();
    ASSERT_EQ(editor->Place(PaletteEntry(*editor, "Wall"), {0, 0}), "");
    const LevelObjectRef wall = *editor->Selection();
    const std::string placed = editor->Text();
    ASSERT_EQ(editor->MoveTo(wall, {2, 2}), "");
    const std::string moved = editor->Text();
    EXPECT_EQ(editor->UndoName(), "move Wall");

    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(editor->Text(), placed);
    EXPECT_EQ(editor->Live(wall)->GetTransform().Position().x, 0.0f);
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(editor->Text(), opened);
    EXPECT_FALSE(editor->Selection().has_value());
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_FALSE(editor->Undo());
    ASSERT_TRUE(editor->Redo());
    EXPECT_EQ(editor->Selection(), wall);
    ASSERT_TRUE(editor->Redo());
    EXPECT_EQ(editor->Text(), moved);
    EXPECT_FALSE(editor->Redo());
    // A new command after undo forgets what could be redone.
    ASSERT_TRUE(editor->Undo());
    ASSERT_EQ(editor->Turn(wall, 45), "");
    EXPECT_FALSE(editor->CanRedo());
}

TEST(LevelEditor, ACommandWhoseLevelWouldNotLoadIsRefusedWithTheLoadersReasonAndChangesNothing) {
    const testing::TempFolder folder;
    std::unique_ptr<LevelEditor> editor = Open(folder / "refused.json");
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Place(PaletteEntry(*editor, "Powder store"), {1, 1}), "");
    const LevelObjectRef store = *editor->Selection();
    const std::string before = editor->Text();
    const bool couldUndo = editor->CanUndo();
    // A number the loader refuses: beyond a float's range.
    const std::optional<EditorField> range = FieldNamed(editor->Fields(store), "PowderSpawnerCircle", "range");
    ASSERT_TRUE(range);
    EXPECT_EQ(editor->SetField(store, *range, "wide"), "range: expected a number");
    EXPECT_EQ(editor->SetField(store, *range, "1e39").rfind("not done: the level would not load: ", 0), 0u);
    EXPECT_EQ(editor->Text(), before);
    EXPECT_EQ(editor->CanUndo(), couldUndo);
    EXPECT_EQ(editor->UndoName(), "place Powder store");
    EXPECT_EQ(editor->Live(store)->GetComponent<PowderSpawnerCircle>()->range, 1.2f);
    // A reference to an object without a component of the field's type is refused by the loader too.
    const std::optional<EditorField> trigger =
        FieldNamed(editor->Fields(LevelObjectRef{{1}, ""}), "Rocket", "actionDitonateTrigger");
    ASSERT_TRUE(trigger);
    const std::string refused = editor->SetReference(LevelObjectRef{{1}, ""}, *trigger, store);
    EXPECT_NE(refused.find("/fields/Rocket/actionDitonateTrigger: expected a reference to "), std::string::npos)
        << refused;
    EXPECT_EQ(editor->Text(), before);
}

TEST(LevelEditor, ProblemsOfTheLevelCheckAreShownOnTheirObjects) {
    const testing::TempFolder folder;
    std::unique_ptr<LevelEditor> editor = Open(folder / "problems.json");
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Place(PaletteEntry(*editor, "Mover"), {0, 0}), "");
    const LevelObjectRef mover = *editor->Selection();
    EXPECT_TRUE(editor->ProblemsOf(mover).empty());
    // Off the field: the check names the object, and the editor shows it there.
    ASSERT_EQ(editor->MoveTo(mover, {4, 0}), "");
    std::vector<std::string> found = editor->ProblemsOf(mover);
    ASSERT_FALSE(found.empty());
    EXPECT_NE(found.front().find("outside the powder field"), std::string::npos) << found.front();
    // Without its rocket the level as a whole breaks a rule: shown on the root.
    ASSERT_EQ(editor->Delete(LevelObjectRef{{1}, ""}), "");
    bool onRoot = false;
    for (const LevelEditor::Problem& problem : editor->Problems()) {
        onRoot = onRoot || (problem.object == LevelObjectRef{} && problem.text.find("Rocket") != std::string::npos);
    }
    EXPECT_TRUE(onRoot);
    // The mover came after the rocket: it is one place up now.
    const LevelObjectRef moved{{mover.path[0] - 1}, ""};
    EXPECT_EQ(editor->NameOf(moved), "Mover");
    const LevelObjectRef body{moved.path, "Body"};
    ASSERT_NE(editor->Live(body), nullptr);
    const std::optional<EditorField> time = FieldNamed(editor->Fields(moved), "MovingObject", "time");
    ASSERT_TRUE(time);
    ASSERT_EQ(editor->SetField(moved, *time, "0"), "");
    found = editor->ProblemsOf(moved);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                            [](const std::string& p) { return p.find("time is 0") != std::string::npos; }));
}

TEST(LevelEditor, DeletingAnObjectUnwiresWhatNamedItAndACopyHasIdsOfItsOwn) {
    const testing::TempFolder folder;
    std::unique_ptr<LevelEditor> editor = Open(folder / "copies.json");
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Place(PaletteEntry(*editor, "Key"), {-2, 0}), "");
    const LevelObjectRef key = *editor->Selection();
    ASSERT_EQ(editor->Place(PaletteEntry(*editor, "Door"), {2, 0}), "");
    const LevelObjectRef door = *editor->Selection();
    const std::optional<EditorField> trigger = FieldNamed(editor->Fields(door), "Door", "trigger");
    ASSERT_TRUE(trigger);
    ASSERT_EQ(editor->SetReference(door, *trigger, key), "");

    ASSERT_EQ(editor->Duplicate(key), "");
    const LevelObjectRef copy = *editor->Selection();
    EXPECT_EQ(editor->NameOf(copy), "Key 2");
    EXPECT_NE(editor->Text().find(R"("id": "key2")"), std::string::npos) << editor->Text();
    // The copy goes right after the key, so the door is one place down; the copy's trigger is its own, and the
    // door still listens to the first key.
    ASSERT_EQ(copy.path, std::vector<std::size_t>{key.path[0] + 1});
    const LevelObjectRef doorAfterCopy{{door.path[0] + 1}, ""};
    EXPECT_EQ(editor->Live(copy)->GetComponent<Key>()->actionDitonateTrigger.Get(),
              editor->Live(copy)->GetComponent<DitonateTrigger>());
    ASSERT_NE(editor->Live(doorAfterCopy)->GetComponent<Door>(), nullptr);
    EXPECT_EQ(editor->Live(doorAfterCopy)->GetComponent<Door>()->trigger.Get(),
              editor->Live(key)->GetComponent<DitonateTrigger>());

    ASSERT_EQ(editor->Delete(key), "");
    EXPECT_EQ(editor->Text().find(R"({"ref": "key"})"), std::string::npos) << editor->Text();
    const LevelObjectRef doorNow{{door.path[0]}, ""};
    EXPECT_EQ(editor->NameOf(doorNow), "Door");
    EXPECT_EQ(editor->Live(doorNow)->GetComponent<Door>()->trigger.Get(), nullptr);
}

TEST(LevelEditor, PicksTheSmallestObjectUnderAPointAndMapsLiveObjectsBackToTheFile) {
    std::unique_ptr<LevelEditor> editor = Open(fs::path(POWDER_ASSETS_DIR) / "levels" / "rope_river.json");
    ASSERT_NE(editor, nullptr);
    // The river spans the field; the stick stands on its bank: the stick is picked where both are.
    const std::optional<LevelObjectRef> stick = editor->Pick({-2.5f, -1.7f});
    ASSERT_TRUE(stick.has_value());
    EXPECT_EQ(editor->NameOf(*stick), "Stick Near");
    const std::optional<LevelObjectRef> river = editor->Pick({3, 0});
    ASSERT_TRUE(river.has_value());
    EXPECT_EQ(editor->NameOf(*river), "River");
    EXPECT_FALSE(editor->Pick({20, 20}).has_value());
    // A part of the placed water is named by its path below the placement.
    SceneObject* surface = editor->Live(LevelObjectRef{river->path, "Surface"});
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(editor->RefOf(*surface), (LevelObjectRef{river->path, "Surface"}));
    EXPECT_EQ(editor->RefOf(editor->Level()->GetSceneObject()), LevelObjectRef{});
}

TEST(LevelEditor, WhatPlayMadeUnderAnObjectIsNeitherItsFootprintNorOneOfItsWrittenChildren) {
    std::unique_ptr<LevelEditor> editor = Open(fs::path(POWDER_ASSETS_DIR) / "levels" / "rope_river.json");
    ASSERT_NE(editor, nullptr);
    const std::optional<LevelObjectRef> near = editor->Pick({-2.5f, -1.7f});
    ASSERT_TRUE(near.has_value());
    ASSERT_EQ(editor->NameOf(*near), "Stick Near");
    SceneObject* stick = editor->Live(*near);
    ASSERT_NE(stick, nullptr);
    // The stick's rope to the far bank hangs under it once the level has started, after its written children.
    ASSERT_EQ(stick->GetTransform().ChildCount(), 3);
    SceneObject& rope = stick->GetTransform().GetChild(2)->GetSceneObject();
    LevelObjectRef pole = *near;
    pole.path.push_back(0);
    ASSERT_NE(editor->Live(pole), nullptr);
    EXPECT_EQ(editor->Live(pole)->Name(), "Pole");
    EXPECT_EQ(editor->RefOf(rope), *near) << "the rope stands for the stick that made it";
    // Its footprint is the pole's, not the rope's reach across the river to the far stick at z 1.7.
    const std::optional<Rect> footprint = editor->Footprint(*near);
    ASSERT_TRUE(footprint.has_value());
    EXPECT_LT(footprint->y + footprint->height, 0.0f);
}

TEST(LevelEditor, EditsOfAPlacedTemplatesPartGoToThePlacementsOverrides) {
    const testing::TempFolder folder;
    std::unique_ptr<LevelEditor> editor = Open(folder / "parts.json");
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Place(PaletteEntry(*editor, "Water"), {0, 0}), "");
    const LevelObjectRef water = *editor->Selection();
    const LevelObjectRef surface{water.path, "Surface"};
    ASSERT_EQ(editor->SetScale(surface, {3, 0.2f, 1}), "");
    ASSERT_EQ(editor->SetPosition(surface, {0.25f, 0.125f, 0.5f}), "");
    const std::optional<EditorField> kind = FieldNamed(editor->Fields(surface), "Look", "kind");
    ASSERT_TRUE(kind);
    ASSERT_EQ(editor->SetField(surface, *kind, "conveyor"), "");
    const std::optional<EditorField> size = FieldNamed(editor->Fields(water), "BoxCollider", "size");
    ASSERT_TRUE(size);
    ASSERT_EQ(editor->SetField(water, *size, "3, 0.2, 1"), "");
    EXPECT_NE(editor->Text().find(R"("fields": {"BoxCollider": {"size": [3, 0.2, 1]}},)"), std::string::npos)
        << editor->Text();
    // Too long for one line: broken where the file's style breaks it.
    EXPECT_NE(editor->Text().find(
                  "\"overrides\": {\"Surface\": {\"position\": [0.25, 0.125, 0.5], \"scale\": [3, 0.2, 1],\n"
                  "                                       \"fields\": {\"Look\": {\"kind\": \"conveyor\"}}}}}"),
              std::string::npos)
        << editor->Text();
    EXPECT_EQ(editor->Rename(surface, "Top").rfind("a part of a placed template keeps", 0), 0u);
    EXPECT_EQ(editor->Delete(surface).rfind("a part of a placed template goes", 0), 0u);
}

TEST(LevelEditor, AListFieldIsWrittenWholeWhenAnEntryOfItIsFirstEdited) {
    const testing::TempFolder folder;
    std::unique_ptr<LevelEditor> editor = Open(folder / "lists.json");
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Place(PaletteEntry(*editor, "Mover"), {0, -1}), "");
    const LevelObjectRef mover = *editor->Selection();
    const std::optional<EditorField> points = FieldNamed(editor->Fields(mover), "MovingObject", "points");
    ASSERT_TRUE(points);
    EXPECT_EQ(points->length, 2u);
    ASSERT_EQ(editor->Resize(mover, *points, 3), "");
    EXPECT_NE(editor->Text().find(R"("points": [{"ref": "mover/pointA"}, {"ref": "mover/pointB"}, null])"),
              std::string::npos)
        << editor->Text();
    const std::optional<EditorField> third = FieldNamed(editor->Fields(mover), "MovingObject", "points[2]");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->value, "none");
    ASSERT_EQ(editor->SetReference(mover, *third, LevelObjectRef{mover.path, "Point A"}), "");
    const MovingObject& live = *editor->Live(mover)->GetComponent<MovingObject>();
    ASSERT_EQ(live.points.size(), 3u);
    EXPECT_EQ(live.points[2].Get(), live.points[0].Get());
    // Too long for its line now: one entry a line, aligned.
    EXPECT_NE(editor->Text().find("\"points\": [{\"ref\": \"mover/pointA\"},\n"), std::string::npos) << editor->Text();
    EXPECT_NE(editor->Text().find("{\"ref\": \"mover/pointB\"},\n"), std::string::npos) << editor->Text();
    EXPECT_NE(editor->Text().find("{\"ref\": \"mover/pointA\"}]}}}"), std::string::npos) << editor->Text();
}

} // namespace
} // namespace powder
