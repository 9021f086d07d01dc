#pragma once

#include "app/EditorPanel.h"
#include "app/EditorTools.h"
#include "editor/LevelEditor.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace powder {

class AuthorLines;
class CanvasRenderer;
class FontText;
class SceneRenderer;
class SdlPointer;

/// How `powder edit` opens its window.
struct EditOptions {
    /// The level file edited; made from the new-level template when it is not there.
    std::filesystem::path level;
    /// The folder of its recordings and hash files; empty for the assets folder's `recordings/`.
    std::filesystem::path recordings;
    /// The window's size in screen units: landscape, so the panels sit beside the field.
    int width = 1280;
    int height = 800;
};

/// The level editor in an SDL window: the level drawn as the game draws it, with the field's bounds, reaches,
/// wiring and the check's problems over it; a palette on the left, an inspector of the selected object on the
/// right. The model is `LevelEditor`; this is its view and its controller.
///
/// Pointer: a palette row arms it and a click on the field places it; a click selects, a drag moves (on the grid);
/// the wheel turns the selection (with Shift: scales it). An inspector row takes a typed value (Enter sets it,
/// Escape leaves it), toggles a flag, or, for a reference, waits for a click on the object it should name.
/// Keys: Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) undo and redo, Ctrl+S saves, Delete deletes, Ctrl+D copies, Q and E
/// turn by 15 degrees, + and - scale, the arrows nudge by a grid step, G changes the grid, Tab plays the level and
/// comes back, F12 saves a screenshot. While playing: W and L keep the last won or lost attempt as the level's
/// winning or losing path and recording (with its hashes), C checks the level, R restarts.
class EditorWindow {
public:
    explicit EditorWindow(EditOptions options);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    bool Ok() const { return error.empty(); }
    const std::string& Error() const { return error; }

    /// Handles the waiting events, runs a frame of the play-test when playing, draws and shows the window. False
    /// once the window has been closed.
    bool Frame(float dt);
    /// Frames at 60 a second until the window closes; the exit status.
    int Run();

    LevelEditor& Editor() { return *editor; }
    /// The last thing the editor said: a command refused, a recording kept, the check's verdict.
    const std::string& Status() const { return status; }
    bool Playing() const { return editor && editor->PlayTest() != nullptr; }
    /// The window position (mouse units, rows from the top) of a ground point.
    std::pair<int, int> WindowPoint(float x, float z);
    /// The middle of the panel row showing `text`, in window units; none when no row shows it.
    std::optional<std::pair<int, int>> RowPoint(const std::string& text) const;
    /// Writes the next picture shown as a PNG file (the status says where, or why not).
    void Screenshot(const std::filesystem::path& file) { screenshotFile = file; }

    static const char* KeysHelp();

private:
    enum class Entry { None, Field, Position, Rotation, Scale, Name };

    void HandleEvent(const void* event);
    void HandleKey(int key, bool ctrl, bool shift);
    void PointerDown(Vector2 pixel, bool shift);
    void PointerMoved(Vector2 pixel);
    void PointerUp(Vector2 pixel);
    void Wheel(int steps, bool shift);
    void Say(std::string message);
    void Do(const std::string& refused);
    void BeginEntry(Entry kind, std::string value, std::optional<EditorField> field = std::nullopt);
    void CommitEntry();
    void TogglePlay();
    void StartPlaying();
    void StopPlaying();

    /// Lays out the panels for this frame.
    void Layout();
    void LayoutEditing(float top);
    void LayoutPlaying(float top);
    void LayoutInspector(const LevelObjectRef& object, float x, float y, float width);
    void FitCamera(Engine& engine);
    void DrawEditorLines();
    /// The ground point under a drawable pixel; none outside the field's view.
    std::optional<Vector2> Ground(Vector2 pixel);
    Vector2 PixelOf(Vector3 world);
    float Ui(float pixels) const { return pixels * scale; }
    bool InView(Vector2 pixel) const;
    /// The engine drawn now: the play-test's, or the preview's.
    Engine& Shown();

    EditOptions options;
    std::string error;
    void* window = nullptr;
    void* context = nullptr;
    EditorTools tools;
    std::unique_ptr<LevelEditor> editor;
    std::unique_ptr<FontText> text;
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<CanvasRenderer> canvases;
    EditorPanel panel;
    std::unique_ptr<AuthorLines> playLines;
    SdlPointer* pointer = nullptr;

    int drawableWidth = 1;
    int drawableHeight = 1;
    int windowWidth = 1;
    int windowHeight = 1;
    /// Drawable pixels per window unit (HiDPI).
    float scale = 1;
    float leftWidth = 0;
    float rightWidth = 0;

    std::string status;
    std::optional<std::size_t> armed;
    /// A reference field waiting for the click that names its target.
    std::optional<EditorField> picking;
    Entry entry = Entry::None;
    std::optional<EditorField> entryField;
    std::string typed;
    std::optional<LevelObjectRef> dragging;
    Vector2 dragStart;
    bool dragMoved = false;
    std::optional<Vector2> hover;
    bool quit = false;
    bool showOverlay = false;
    /// Where the dragged object stood when it was grabbed.
    Vector2 dragOrigin;
    /// Where the next picture shown is written; empty for nowhere.
    std::filesystem::path screenshotFile;
    /// Structs of the inspector opened or closed by a click, by component type and label; a struct of more than
    /// three fields starts closed.
    std::map<std::string, bool> opened;
};

} // namespace powder
