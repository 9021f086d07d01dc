#pragma once

#include "editor/EditorPalette.h"
#include "editor/LevelDocument.h"
#include "editor/LevelTools.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/AttemptTimeline.h"
#include "game/GameSession.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace powder {

class Engine;
class LevelController;
class SceneObject;

/// How an editor is opened.
struct LevelEditorDef {
    /// The level file edited; a file that is not there is made from `newLevel` when first saved.
    std::filesystem::path level;
    /// The folder of the level's recordings and hash files; empty for the assets folder's `recordings/`, where
    /// `powder check` looks.
    std::filesystem::path recordings;
    /// The game scene the level is shown and played in, and the editor's data, under the assets folder.
    std::string scene = "scenes/game.json";
    std::string palette = "editor/palette.json";
    std::string newLevel = "editor/new_level.json";
    /// The program's tools for recordings and checks; without them play-tests cannot be kept.
    LevelTools* tools = nullptr;
};

/// One field of a component as the inspector shows it, from the component's own field declaration.
struct EditorField {
    enum class Kind {
        Bool,
        Int,
        Float,
        Text,
        Vector2,
        Vector2Int,
        Vector3,
        Rotation,
        Colour,
        Curve,
        Gradient,
        Reference,
        Enumeration,
        List,
        Struct
    };
    /// The component's index among the object's components, and its type.
    std::size_t component = 0;
    std::string type;
    FieldPath path;
    /// "powderRange", "material.color", "points[1]".
    std::string label;
    Kind kind = Kind::Text;
    /// The value as the inspector shows it and a typed entry is read: "0.5", "1, 0, 2", "#FF8000", "none".
    std::string value;
    /// A reference's target (a list's length for `List`).
    const Object* target = nullptr;
    std::size_t length = 0;
    /// The file can take an edit of it (the first of a component type of a placed template, say).
    bool editable = true;
};

/// The level editor's model, apart from any window: the level file's document, the selection, the commands with
/// undo and redo, saving, the preview of the level as the game builds it (its objects, the problems the level
/// check finds on them, their reaches and wiring), and play-testing with the strokes kept as the level's
/// recordings. Every command leaves a level that loads: one whose result would not is refused with the loader's
/// reason and changes nothing.
class LevelEditor {
public:
    /// Opens the level: an error names the file, the place and what was expected.
    static Result<std::unique_ptr<LevelEditor>> Open(LevelEditorDef def);
    ~LevelEditor();
    LevelEditor(const LevelEditor&) = delete;
    LevelEditor& operator=(const LevelEditor&) = delete;

    // --- The document -------------------------------------------------------------------------------------------

    const std::string& Text() const { return text; }
    const std::filesystem::path& File() const { return def.level; }
    /// Whether the text differs from the file's (a new level is unsaved until saved).
    bool Unsaved() const { return text != savedText; }
    /// Writes the level file whole (a crash leaves the old one or the new); empty, or why not.
    std::string Save();
    /// The level's file as a path file names it: under the assets folder, or as given when it lies elsewhere.
    std::string LevelAssetPath() const;
    const std::filesystem::path& RecordingsFolder() const { return recordings; }

    // --- The preview ---------------------------------------------------------------------------------------------

    /// The engine that shows the level as the game builds it: one frame into an attempt, nothing running.
    Engine& Preview();
    /// The live level; null only while the editor is being made.
    LevelController* Level();
    /// The objects below the level's root, in the file's order.
    std::vector<LevelObjectRef> Objects() const;
    /// The live object of `object`; null when there is none.
    SceneObject* Live(const LevelObjectRef& object);
    /// The object of a live object of the level; none for anything outside it.
    std::optional<LevelObjectRef> RefOf(const SceneObject& live);
    /// The level's object under a ground point (x, z): among the objects below the root, the one whose ground
    /// footprint (meshes, colliders, or a small disc for an object without either) holds the point and is smallest.
    std::optional<LevelObjectRef> Pick(Vector2 ground);
    /// The ground the object and everything below it cover (x along X, y along Z), from its meshes and
    /// colliders; a small square about its place when it has neither. None for an object that is not there.
    std::optional<Rect> Footprint(const LevelObjectRef& object);
    /// The name of an object as lists show it ("Door", "Door/Left").
    std::string NameOf(const LevelObjectRef& object);

    struct Problem {
        std::string text;
        /// The object it is on; none for the level as a whole.
        std::optional<LevelObjectRef> object;
    };
    /// What the level check finds in the live level (as `powder check`'s data column).
    const std::vector<Problem>& Problems() const { return problems; }
    /// The problems on `object` or anything below it.
    std::vector<std::string> ProblemsOf(const LevelObjectRef& object) const;

    // --- Selection, palette and grid ---------------------------------------------------------------------------

    const std::optional<LevelObjectRef>& Selection() const { return selection; }
    void Select(std::optional<LevelObjectRef> object) { selection = std::move(object); }
    const std::vector<EditorPalette::Entry>& Palette() const { return palette; }
    /// The snap grid's step (units); 0 for none.
    float gridStep = 0.25f;
    /// A ground point on the grid.
    Vector2 Snap(Vector2 ground) const;

    /// The fields of the object's components, by their declarations.
    std::vector<EditorField> Fields(const LevelObjectRef& object);

    // --- Commands: each returns empty when done, else why it was refused ----------------------------------------

    /// Places the palette's entry at a ground point (snapped), selects it.
    std::string Place(std::size_t entry, Vector2 ground);
    /// Moves the object's place on the ground to a point (snapped), keeping its height.
    std::string MoveTo(const LevelObjectRef& object, Vector2 ground);
    /// Sets the object's local position, Euler rotation (degrees) or scale.
    std::string SetPosition(const LevelObjectRef& object, Vector3 position);
    std::string SetRotation(const LevelObjectRef& object, Vector3 degrees);
    std::string SetScale(const LevelObjectRef& object, Vector3 scale);
    /// Turns the object about the vertical by `degrees`.
    std::string Turn(const LevelObjectRef& object, float degrees);
    std::string Rename(const LevelObjectRef& object, const std::string& name);
    /// Sets a field from its text as the inspector shows values (`EditorField::value`).
    std::string SetField(const LevelObjectRef& object, const EditorField& field, const std::string& value);
    /// Points a reference field at an object of the level (its first component of the field's type), or at
    /// nothing.
    std::string SetReference(const LevelObjectRef& object, const EditorField& field,
                             const std::optional<LevelObjectRef>& target);
    /// Gives a list field `length` entries (new ones empty, or copies of the last value).
    std::string Resize(const LevelObjectRef& object, const EditorField& field, std::size_t length);
    /// Takes the object out, and points every reference to it or to anything in it at nothing.
    std::string Delete(const LevelObjectRef& object);
    /// Places a copy beside the object, with ids of its own; selects it.
    std::string Duplicate(const LevelObjectRef& object);

    bool CanUndo() const { return !undone.empty(); }
    bool CanRedo() const { return !redone.empty(); }
    /// The last command's name ("place Door"), for the window to show.
    std::string UndoName() const { return undone.empty() ? "" : undone.back().name; }
    std::string RedoName() const { return redone.empty() ? "" : redone.back().name; }
    bool Undo();
    bool Redo();

    /// While an object is dragged: its live object follows without a command (the drop makes one).
    void Drag(const LevelObjectRef& object, Vector2 ground);

    // --- Play-test ---------------------------------------------------------------------------------------------

    /// Starts playing the level as it is (a fresh game on it); the document, selection and undo wait as they are.
    std::string StartPlayTest();
    void StopPlayTest();
    /// The game being play-tested; null while editing.
    GameSession* PlayTest() { return playing.get(); }
    /// Runs one frame of the play-test, `length` seconds long, and keeps the attempt under way as soon as it is
    /// won or lost: what it played up to then and its timeline.
    void PlayFrame(float length);
    /// What the play-test's attempt under way did so far, or the last one's when it ended.
    std::vector<AttemptTimeline::Entry> PlayTimeline() const;

    struct Attempt {
        AttemptReport report;
        std::vector<AttemptTimeline::Entry> timeline;
    };
    /// The last play-tested attempt that was won or lost.
    const std::optional<Attempt>& LastAttempt() const { return lastAttempt; }
    /// Keeps the last won (or lost) attempt as the level's winning (losing) recording: saves the level, writes
    /// `<level>_win.path.json` (`_lose`) in the recordings folder, turns it into its recording, for a win writes
    /// the hash file, and checks the level. A message saying what was written and what the check found.
    std::string KeepAttempt(bool win);
    /// Checks the saved level as `powder check` does.
    LevelTools::Checked Check();

private:
    struct Snapshot {
        std::string name;
        std::string text;
        std::optional<LevelObjectRef> selection;
    };
    /// Goes back to the last snapshot of `from`, keeping the present one in `to`: an undo or a redo.
    bool StepBack(std::vector<Snapshot>& from, std::vector<Snapshot>& to);
    struct Built;

    explicit LevelEditor(LevelEditorDef def);
    /// Runs `edit` on a copy of the document; keeps the result when the level it gives loads, with an undo step.
    std::string Apply(const std::string& name, const std::function<std::string(LevelDocument&)>& edit);
    /// Builds the preview of `levelText`; empty, or why the level does not load.
    std::string Build(const std::string& levelText, std::unique_ptr<Built>& made);
    void Show(std::unique_ptr<Built> made);
    /// The component's slot in the file for a live object's component.
    ComponentSlot SlotOf(const LevelObjectRef& object, std::size_t component);
    void OnAttemptEnded(const AttemptReport& report);

    LevelEditorDef def;
    std::filesystem::path assetsRoot;
    std::filesystem::path recordings;
    /// Where the level's current text is written for the game to load it.
    std::filesystem::path scratch;
    std::string text;
    std::string savedText;
    std::unique_ptr<LevelDocument> document;
    std::unique_ptr<Built> preview;
    std::vector<Problem> problems;
    std::optional<LevelObjectRef> selection;
    std::vector<Snapshot> undone;
    std::vector<Snapshot> redone;
    std::vector<EditorPalette::Entry> palette;
    /// Each palette template's root name and local position, in the palette's order.
    std::vector<std::pair<std::string, Vector3>> paletteRoots;
    std::unique_ptr<GameSession> playing;
    std::unique_ptr<AttemptTimeline> playingTimeline;
    std::optional<Attempt> lastAttempt;
    /// The play-test's attempt last kept as won or lost.
    int keptAttempt = 0;
};

} // namespace powder
