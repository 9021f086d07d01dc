#include "app/EditorWindow.h"

#include "app/AuthorLines.h"
#include "app/GameWindow.h"
#include "app/GlWindow.h"
#include "app/SdlPointer.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/FontText.h"
#include "engine/render/PngFile.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/DebugShapes.h"
#include "engine/ui/CanvasRenderer.h"
#include "game/GameController.h"
#include "game/LevelController.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>

namespace powder {

namespace {

SDL_Window* AsWindow(void* w) {
    return static_cast<SDL_Window*>(w);
}

// The editor's colours: dark panels, light text, one colour a kind of mark.
// Opaque: the play-test's own labels, laid out for the whole window, stay under the panels.
const Color panelColor(0.11f, 0.12f, 0.15f, 1.0f);
const Color barColor(0.11f, 0.12f, 0.15f, 0.78f);
const Color textColor(0.9f, 0.91f, 0.93f);
const Color dimColor(0.55f, 0.58f, 0.64f);
const Color headerColor(0.98f, 0.76f, 0.35f);
const Color chosenColor(0.2f, 0.45f, 0.75f, 0.9f);
const Color entryColor(0.3f, 0.3f, 0.12f, 0.95f);
const Color problemColor(1.0f, 0.42f, 0.38f);
const Color selectionColor(0.2f, 0.9f, 1.0f);
const Color pickColor(1.0f, 0.6f, 0.1f);
const Color goodColor(0.45f, 0.9f, 0.5f);

/// The last part of a field's label: "color" of "material.color".
std::string LastStep(const EditorField& field) {
    const std::size_t dot = field.label.find_last_of('.');
    std::string last = dot == std::string::npos ? field.label : field.label.substr(dot + 1);
    if (!field.path.empty() && std::holds_alternative<std::size_t>(field.path.back())) {
        last = "[" + std::to_string(std::get<std::size_t>(field.path.back())) + "]";
    }
    return last;
}

std::string Numbers(const Vector3& v) {
    auto shown = [](float f) {
        const float tidy = std::round(f * 1000.0f) / 1000.0f;
        return JsonText::Number(tidy == 0 ? 0.0f : tidy).Print();
    };
    return shown(v.x) + ", " + shown(v.y) + ", " + shown(v.z);
}

std::optional<Vector3> ParseVector(const std::string& text) {
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    float x = 0;
    float y = 0;
    float z = 0;
    if (!(in >> x >> y >> z)) {
        return std::nullopt;
    }
    std::string rest;
    if (in >> rest) {
        return std::nullopt;
    }
    return Vector3(x, y, z);
}

/// Cuts `text` into lines of at most `columns` characters, at spaces where it can.
std::vector<std::string> Wrapped(const std::string& text, std::size_t columns) {
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) {
        while (paragraph.size() > columns) {
            std::size_t cut = paragraph.rfind(' ', columns);
            if (cut == std::string::npos || cut == 0) {
                cut = columns;
            }
            lines.push_back(paragraph.substr(0, cut));
            paragraph = paragraph.substr(cut + (paragraph[cut] == ' ' ? 1 : 0));
        }
        lines.push_back(paragraph);
    }
    return lines;
}

} // namespace

EditorWindow::EditorWindow(EditOptions editOptions) : options(std::move(editOptions)) {
    error = OpenGlWindow("Powder level editor", options.width, options.height, window, context);
    if (!error.empty()) {
        return;
    }
    LevelEditorDef def;
    def.level = options.level;
    def.recordings = options.recordings;
    def.tools = &tools;
    auto opened = LevelEditor::Open(def);
    if (!opened) {
        error = opened.Error().Message();
        return;
    }
    editor = std::move(opened.Value());
    text = std::make_unique<FontText>();
    renderer = std::make_unique<SceneRenderer>();
    canvases = std::make_unique<CanvasRenderer>();
    renderer->AddPass(*canvases);
    renderer->AddPass(panel);
    renderer->SetTextRasterizer(text->Ok() ? text.get() : nullptr);
    renderer->SetAssetsRoot(editor->Preview().Assets().Root());
    Say(editor->Unsaved() ? "A new level: place mechanisms from the palette, then save with Ctrl+S."
                          : "Editing " + options.level.filename().string() + ".");
}

EditorWindow::~EditorWindow() {
    if (Playing()) {
        StopPlaying();
    }
    // The engines hold what the renderer drew: they go while the context is current.
    editor.reset();
    renderer.reset();
    canvases.reset();
    text.reset();
    if (context != nullptr) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    }
    if (window != nullptr) {
        SDL_DestroyWindow(AsWindow(window));
    }
    SDL_Quit();
}

const char* EditorWindow::KeysHelp() {
    return "Click a palette entry, then the field, to place it; click to select, drag to move, the wheel turns "
           "(Shift: scales).\n"
           "Ctrl+Z/Ctrl+Y undo/redo, Ctrl+S save, Delete, Ctrl+D copy, Q/E turn, +/- scale, arrows nudge, G grid, "
           "Tab play-test (W/L keep the won/lost attempt, C check), F12 screenshot.\n";
}

Engine& EditorWindow::Shown() {
    return Playing() ? editor->PlayTest()->GetEngine() : editor->Preview();
}

void EditorWindow::Say(std::string message) {
    status = std::move(message);
}

void EditorWindow::Do(const std::string& refused) {
    if (refused.empty()) {
        Say(editor->UndoName().empty() ? "" : "done: " + editor->UndoName());
    } else {
        Say(refused);
    }
}

// --- Places ---------------------------------------------------------------------------------------------------------

bool EditorWindow::InView(Vector2 pixel) const {
    return pixel.x >= leftWidth && pixel.x < static_cast<float>(drawableWidth) - rightWidth && pixel.y >= 0 &&
           pixel.y < static_cast<float>(drawableHeight);
}

void EditorWindow::FitCamera(Engine& engine) {
    Camera* camera = Camera::Main();
    if (camera == nullptr) {
        return;
    }
    Rect field(-5, -5, 10, 10);
    const LevelController* level = nullptr;
    if (Playing()) {
        if (const GameController* game = editor->PlayTest()->Game()) {
            level = game->currentLevelController.Get();
        }
    } else {
        level = editor->Level();
    }
    if (level != nullptr) {
        if (const std::optional<ProblemSink::Area> area = level->FieldArea()) {
            field = area->ground;
        }
    }
    (void)engine;
    // The field with a margin, as large as fits between the panels and the bars.
    const float margin = 0.6f;
    const float bar = Ui(28);
    const float regionWidth = std::max(1.0f, static_cast<float>(drawableWidth) - leftWidth - rightWidth);
    const float regionHeight = std::max(1.0f, static_cast<float>(drawableHeight) - 2 * bar);
    const float h = static_cast<float>(drawableHeight);
    const float size =
        std::max((field.height / 2 + margin) * h / regionHeight, (field.width / 2 + margin) * h / regionWidth);
    camera->orthographic = true;
    camera->orthographicSize = size;
    const float perPixel = 2 * size / h;
    const float centreX = leftWidth + regionWidth / 2;
    const float centreY = bar + regionHeight / 2;
    Transform& t = camera->GetTransform();
    const Vector3 at = t.Position();
    t.SetPosition(Vector3(field.x + field.width / 2 + (static_cast<float>(drawableWidth) / 2 - centreX) * perPixel,
                          at.y, field.y + field.height / 2 + (centreY - h / 2) * perPixel));
}

std::optional<Vector2> EditorWindow::Ground(Vector2 pixel) {
    const Engine::Scope use(Shown());
    const Camera* camera = Camera::Main();
    if (camera == nullptr) {
        return std::nullopt;
    }
    const Ray ray = camera->ScreenPointToRay(Vector3(pixel.x, static_cast<float>(drawableHeight) - pixel.y, 0));
    if (std::abs(ray.direction.y) < 1e-6f) {
        return std::nullopt;
    }
    const float t = -ray.origin.y / ray.direction.y;
    const Vector3 p = ray.origin + ray.direction * t;
    return Vector2(p.x, p.z);
}

Vector2 EditorWindow::PixelOf(Vector3 world) {
    const Engine::Scope use(Shown());
    const Camera* camera = Camera::Main();
    if (camera == nullptr) {
        return {};
    }
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, static_cast<float>(drawableHeight) - s.y};
}

std::pair<int, int> EditorWindow::WindowPoint(float x, float z) {
    const Vector2 p = PixelOf(Vector3(x, 0, z));
    return {static_cast<int>(std::lround(p.x / scale)), static_cast<int>(std::lround(p.y / scale))};
}

std::optional<std::pair<int, int>> EditorWindow::RowPoint(const std::string& shown) const {
    const EditorPanel::Row* row = panel.Find(shown);
    if (row == nullptr) {
        return std::nullopt;
    }
    const Vector2 c = row->rect.center();
    return std::pair<int, int>{static_cast<int>(std::lround(c.x / scale)), static_cast<int>(std::lround(c.y / scale))};
}

// --- Drawing --------------------------------------------------------------------------------------------------------

void EditorWindow::DrawEditorLines() {
    LevelController* level = editor->Level();
    if (level == nullptr) {
        return;
    }
    Rect field(-5, -5, 10, 10);
    if (const std::optional<ProblemSink::Area> area = level->FieldArea()) {
        field = area->ground;
    }
    const float step = editor->gridStep;
    if (step > 0) {
        const float y = 0.01f;
        for (float x = std::ceil(field.x / step) * step; x <= field.x + field.width + 1e-4f; x += step) {
            const bool whole = std::abs(x - std::round(x)) < 1e-4f;
            DebugDraw::DrawLine(Vector3(x, y, field.y), Vector3(x, y, field.y + field.height),
                                Color(1, 1, 1, whole ? 0.22f : 0.08f), 0, false);
        }
        for (float z = std::ceil(field.y / step) * step; z <= field.y + field.height + 1e-4f; z += step) {
            const bool whole = std::abs(z - std::round(z)) < 1e-4f;
            DebugDraw::DrawLine(Vector3(field.x, y, z), Vector3(field.x + field.width, y, z),
                                Color(1, 1, 1, whole ? 0.22f : 0.08f), 0, false);
        }
    }
    // Two outlines a little apart, so a mark reads over lines of other colours.
    auto box = [](const Rect& r, Color color, float grow) {
        for (const float g : {grow, grow + 0.03f}) {
            const float y = 0.05f;
            const Vector3 a(r.x - g, y, r.y - g);
            const Vector3 b(r.x + r.width + g, y, r.y - g);
            const Vector3 c(r.x + r.width + g, y, r.y + r.height + g);
            const Vector3 d(r.x - g, y, r.y + r.height + g);
            DebugDraw::DrawLine(a, b, color, 0, false);
            DebugDraw::DrawLine(b, c, color, 0, false);
            DebugDraw::DrawLine(c, d, color, 0, false);
            DebugDraw::DrawLine(d, a, color, 0, false);
        }
    };
    // The field's edge over the ground, where the game's own line would sink into it.
    box(field, DebugShapes::boundsColor, 0);
    for (const LevelEditor::Problem& problem : editor->Problems()) {
        if (problem.object && !(problem.object->path.empty() && problem.object->part.empty())) {
            if (const std::optional<Rect> r = editor->Footprint(*problem.object)) {
                box(*r, problemColor, 0.12f);
            }
        }
    }
    if (hover && (picking || !armed)) {
        if (const std::optional<LevelObjectRef> under = editor->Pick(*hover)) {
            if (const std::optional<Rect> r = editor->Footprint(*under)) {
                box(*r, picking ? pickColor : Color(1, 1, 1, 0.5f), 0.04f);
            }
        }
    }
    if (const std::optional<LevelObjectRef>& selected = editor->Selection()) {
        if (const std::optional<Rect> r = editor->Footprint(*selected)) {
            box(*r, selectionColor, 0.15f);
        }
    }
    if (armed && hover) {
        const Vector2 at = editor->Snap(*hover);
        DebugDraw::DrawLine(Vector3(at.x - 0.3f, 0.05f, at.y), Vector3(at.x + 0.3f, 0.05f, at.y), selectionColor, 0,
                            false);
        DebugDraw::DrawLine(Vector3(at.x, 0.05f, at.y - 0.3f), Vector3(at.x, 0.05f, at.y + 0.3f), selectionColor, 0,
                            false);
    }
}

void EditorWindow::Layout() {
    panel.Clear();
    const float w = static_cast<float>(drawableWidth);
    const float h = static_cast<float>(drawableHeight);
    const float bar = Ui(28);
    const int size = static_cast<int>(Ui(14));
    panel.Box(Rect(0, 0, leftWidth, h), panelColor);
    panel.Box(Rect(w - rightWidth, 0, rightWidth, h), panelColor);
    panel.Box(Rect(leftWidth, 0, w - leftWidth - rightWidth, bar), barColor);
    panel.Box(Rect(leftWidth, h - bar, w - leftWidth - rightWidth, bar), barColor);
    std::string title = options.level.filename().string() + (editor->Unsaved() ? "  (unsaved)" : "");
    title += Playing() ? "  -  playing: Tab to edit" : "  -  Tab play-test, Ctrl+S save, Ctrl+Z undo";
    panel.rows.push_back({Rect(leftWidth + Ui(6), 0, w - leftWidth - rightWidth - Ui(12), bar),
                          title,
                          textColor,
                          Color(0, 0, 0, 0),
                          size,
                          {}});
    std::string grid = editor->gridStep > 0 ? "grid " + JsonText::Number(editor->gridStep).Print() : "grid off";
    const std::string shownStatus = Wrapped(status, 200).empty() ? "" : Wrapped(status, 200).front();
    panel.rows.push_back({Rect(leftWidth + Ui(6), h - bar, w - leftWidth - rightWidth - Ui(12), bar),
                          shownStatus + (shownStatus.empty() ? "" : "   ") + "[" + grid + "]",
                          textColor,
                          Color(0, 0, 0, 0),
                          size,
                          {}});
    if (Playing()) {
        LayoutPlaying(Ui(8));
    } else {
        LayoutEditing(Ui(8));
    }
}

void EditorWindow::LayoutEditing(float top) {
    const float row = Ui(22);
    const int size = static_cast<int>(Ui(14));
    const int small = static_cast<int>(Ui(12));
    const float x = Ui(8);
    const float width = leftWidth - Ui(16);
    float y = top;
    auto add = [&](std::string shown, Color color, std::function<void()> click = {}, Color background = {0, 0, 0, 0},
                   int pixels = 0) {
        panel.rows.push_back({Rect(x, y, width, row), std::move(shown), color, background, pixels > 0 ? pixels : size,
                              std::move(click)});
        y += row;
    };
    add("Place", headerColor);
    // Two columns, so the list of objects below keeps room in a level of many.
    const std::size_t kinds = editor->Palette().size();
    for (std::size_t i = 0; i < kinds; ++i) {
        const EditorPalette::Entry& entry = editor->Palette()[i];
        const float column = width / 2;
        panel.rows.push_back({Rect(x + static_cast<float>(i % 2) * column, y, column, row), entry.label, textColor,
                              armed == i ? chosenColor : Color(0, 0, 0, 0), size, [this, i] {
                                  armed = armed == i ? std::nullopt : std::optional<std::size_t>(i);
                                  picking.reset();
                                  if (armed) {
                                      Say("Click the field to place: " + editor->Palette()[i].label + ", " +
                                          editor->Palette()[i].about + " (Shift keeps placing, Esc stops).");
                                  }
                              }});
        if (i % 2 == 1 || i + 1 == kinds) {
            y += row;
        }
    }
    y += Ui(6);
    add("Objects", headerColor);
    const std::optional<LevelObjectRef>& selected = editor->Selection();
    add(
        "the level (its root)", dimColor, [this] { editor->Select(LevelObjectRef{}); },
        selected == LevelObjectRef{} ? chosenColor : Color(0, 0, 0, 0));
    for (const LevelObjectRef& object : editor->Objects()) {
        const std::size_t problems = editor->ProblemsOf(object).size();
        add(
            editor->NameOf(object) +
                (problems > 0 ? "   (" + std::to_string(problems) + (problems == 1 ? " problem)" : " problems)") : ""),
            problems > 0 ? problemColor : textColor, [this, object] { editor->Select(object); },
            selected == object ? chosenColor : Color(0, 0, 0, 0));
    }
    y += Ui(6);
    add("Problems (" + std::to_string(editor->Problems().size()) + ")",
        editor->Problems().empty() ? goodColor : problemColor);
    const std::size_t columns = static_cast<std::size_t>(width / (static_cast<float>(small) * 0.5f));
    for (const LevelEditor::Problem& problem : editor->Problems()) {
        for (const std::string& line : Wrapped(problem.text, columns)) {
            if (y + row > static_cast<float>(drawableHeight)) {
                break;
            }
            add(
                line, problemColor, [this, problem] { editor->Select(problem.object); }, Color(0, 0, 0, 0), small);
        }
    }

    // The inspector, on the right.
    if (selected) {
        LayoutInspector(*selected, static_cast<float>(drawableWidth) - rightWidth + Ui(8), top, rightWidth - Ui(16));
    } else {
        float helpY = top;
        const float helpX = static_cast<float>(drawableWidth) - rightWidth + Ui(8);
        for (const std::string& line :
             Wrapped("Select an object to see its fields. Click a palette entry and then the field to place one; "
                     "drag an object to move it; the wheel turns it, with Shift it scales it. Problems the level "
                     "check finds are boxed in red and listed on the left; circles show how far triggers reach. "
                     "Tab plays the level: draw, light the detonator, and keep a "
                     "won and a lost attempt with W and L as the level's recordings, so that powder check passes.",
                     static_cast<std::size_t>((rightWidth - Ui(16)) / (static_cast<float>(size) * 0.55f)))) {
            panel.rows.push_back(
                {Rect(helpX, helpY, rightWidth - Ui(16), row), line, dimColor, {0, 0, 0, 0}, size, {}});
            helpY += row;
        }
    }

    // Names over the field: every object's, problems in red.
    const float labelHeight = Ui(18);
    for (const LevelObjectRef& object : editor->Objects()) {
        const std::optional<Rect> footprint = editor->Footprint(object);
        if (!footprint) {
            continue;
        }
        const Vector2 at = PixelOf(Vector3(footprint->x + footprint->width / 2, 0, footprint->y + footprint->height));
        const std::string name = editor->NameOf(object);
        const bool broken = !editor->ProblemsOf(object).empty();
        const float labelWidth =
            static_cast<float>(name.size() + (broken ? 2 : 0)) * static_cast<float>(small) * 0.62f + Ui(14);
        if (InView(at)) {
            // Kept inside the view, clear of the panels.
            const float left =
                std::clamp(at.x - labelWidth / 2, leftWidth,
                           std::max(leftWidth, static_cast<float>(drawableWidth) - rightWidth - labelWidth));
            panel.rows.push_back({Rect(left, at.y - labelHeight - Ui(2), labelWidth, labelHeight),
                                  (broken ? "! " : "") + name,
                                  broken ? problemColor : textColor,
                                  Color(0, 0, 0, 0.45f),
                                  small,
                                  {}});
        }
    }
}

void EditorWindow::LayoutInspector(const LevelObjectRef& object, float x, float top, float width) {
    const float row = Ui(22);
    const int size = static_cast<int>(Ui(14));
    float y = top;
    auto add = [&](std::string shown, Color color, std::function<void()> click = {}, Color background = {0, 0, 0, 0},
                   float indent = 0, float rowWidth = -1) {
        if (y + row > static_cast<float>(drawableHeight)) {
            return;
        }
        panel.rows.push_back({Rect(x + indent, y, rowWidth > 0 ? rowWidth : width - indent, row), std::move(shown),
                              color, background, size, std::move(click)});
        y += row;
    };
    SceneObject* live = editor->Live(object);
    if (live == nullptr) {
        add("(gone)", dimColor);
        return;
    }
    const bool root = object.path.empty() && object.part.empty();
    const std::string name = root ? "the level: " + live->Name() : editor->NameOf(object);
    add(
        entry == Entry::Name ? typed + "|" : name, headerColor,
        root ? std::function<void()>{} : [this, name = live->Name()] { BeginEntry(Entry::Name, name); },
        entry == Entry::Name ? entryColor : Color(0, 0, 0, 0));
    if (picking) {
        add("Click the object " + picking->label + " should name;", pickColor);
        add("Delete sets none, Esc leaves it.", pickColor);
    }
    if (!root) {
        const Transform& t = live->GetTransform();
        const struct {
            Entry kind;
            const char* label;
            Vector3 value;
        } placement[] = {{Entry::Position, "position", t.LocalPosition()},
                         {Entry::Rotation, "rotation", t.LocalEulerAngles()},
                         {Entry::Scale, "scale", t.LocalScale()}};
        for (const auto& p : placement) {
            Vector3 shown = p.value;
            if (p.kind == Entry::Rotation) {
                auto signedAngle = [](float a) { return a > 180.0f ? a - 360.0f : a; };
                shown = Vector3(signedAngle(shown.x), signedAngle(shown.y), signedAngle(shown.z));
            }
            const bool typing = entry == p.kind;
            add(
                std::string(p.label) + "   " + (typing ? typed + "|" : Numbers(shown)), textColor,
                [this, kind = p.kind, value = Numbers(shown)] { BeginEntry(kind, value); },
                typing ? entryColor : Color(0, 0, 0, 0));
        }
    }
    for (const std::string& problem : editor->ProblemsOf(object)) {
        for (const std::string& line :
             Wrapped(problem, static_cast<std::size_t>(width / (static_cast<float>(size) * 0.55f)))) {
            add(line, problemColor);
        }
    }
    if (live->GetTransform().ChildCount() > 0) {
        add("parts", headerColor);
        for (const Transform* child : live->GetTransform().Children()) {
            // What play made under it (a stick's rope) is no part of the file.
            if (const std::optional<LevelObjectRef> ref = editor->RefOf(child->GetSceneObject());
                ref && ref != object) {
                add(
                    child->GetSceneObject().Name(), textColor, [this, ref] { editor->Select(ref); }, {0, 0, 0, 0},
                    Ui(12));
            }
        }
    }
    std::size_t component = static_cast<std::size_t>(-1);
    const std::vector<EditorField> fields = editor->Fields(object);
    // A closed struct hides the fields below it: those whose path starts with its own.
    std::optional<EditorField> closed;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const EditorField& field = fields[i];
        if (closed && field.component == closed->component && field.path.size() > closed->path.size() &&
            std::equal(closed->path.begin(), closed->path.end(), field.path.begin())) {
            continue;
        }
        closed.reset();
        if (field.component != component) {
            component = field.component;
            add(field.type, headerColor);
        }
        const float indent = Ui(12) * static_cast<float>(field.path.size());
        const Color color = field.editable ? textColor : dimColor;
        const bool typing = entry == Entry::Field && entryField && entryField->component == field.component &&
                            entryField->label == field.label;
        const std::string label = LastStep(field);
        switch (field.kind) {
        case EditorField::Kind::Struct: {
            std::size_t inside = 0;
            for (std::size_t k = i + 1; k < fields.size() && fields[k].component == field.component &&
                                        fields[k].path.size() == field.path.size() + 1 &&
                                        std::equal(field.path.begin(), field.path.end(), fields[k].path.begin());
                 ++k) {
                ++inside;
            }
            const std::string key = field.type + "." + field.label;
            const auto it = opened.find(key);
            const bool open = it != opened.end() ? it->second : inside <= 3;
            add((open ? "- " : "+ ") + label, dimColor, [this, key, open] { opened[key] = !open; }, {0, 0, 0, 0},
                indent);
            if (!open) {
                closed = field;
            }
            break;
        }
        case EditorField::Kind::List: {
            const float buttons = Ui(60);
            const float at = y;
            add(label + "   " + field.value, color, {}, {0, 0, 0, 0}, indent, width - indent - buttons);
            if (field.editable && y > at) {
                const float saved = y;
                y = at;
                add(
                    "+", textColor, [this, object, field] { Do(editor->Resize(object, field, field.length + 1)); },
                    Color(1, 1, 1, 0.08f), width - buttons + Ui(4), Ui(24));
                y = at;
                add(
                    "-", textColor,
                    [this, object, field] {
                        Do(field.length == 0 ? "the list is empty" : editor->Resize(object, field, field.length - 1));
                    },
                    Color(1, 1, 1, 0.08f), width - buttons + Ui(32), Ui(24));
                y = saved;
            }
            break;
        }
        case EditorField::Kind::Bool:
            add(label + "   " + field.value, color,
                field.editable ? std::function<void()>([this, object, field] {
                    Do(editor->SetField(object, field, field.value == "true" ? "false" : "true"));
                })
                               : std::function<void()>{},
                {0, 0, 0, 0}, indent);
            break;
        case EditorField::Kind::Reference: {
            const bool waiting = picking && picking->component == field.component && picking->label == field.label;
            add(label + "   " + (waiting ? "(click its target)" : field.value), waiting ? pickColor : color,
                field.editable ? std::function<void()>([this, field] {
                    picking = field;
                    armed.reset();
                    Say("Click the object " + field.label + " should name (Delete: none, Esc: leave it).");
                })
                               : std::function<void()>{},
                waiting ? Color(0.4f, 0.25f, 0.05f, 0.9f) : Color(0, 0, 0, 0), indent);
            break;
        }
        case EditorField::Kind::Gradient:
            add(label + "   " + field.value, dimColor, {}, {0, 0, 0, 0}, indent);
            break;
        default:
            add(label + "   " + (typing ? typed + "|" : field.value), color,
                field.editable ? std::function<void()>([this, field] { BeginEntry(Entry::Field, field.value, field); })
                               : std::function<void()>{},
                typing ? entryColor : Color(0, 0, 0, 0), indent);
            break;
        }
    }
    if (!root && object.part.empty()) {
        y += Ui(6);
        add(
            "Copy (Ctrl+D)", textColor, [this, object] { Do(editor->Duplicate(object)); }, Color(1, 1, 1, 0.08f));
        add(
            "Delete (Del)", problemColor, [this, object] { Do(editor->Delete(object)); }, Color(1, 1, 1, 0.08f));
    }
}

void EditorWindow::LayoutPlaying(float top) {
    const float row = Ui(22);
    const int size = static_cast<int>(Ui(14));
    const int small = static_cast<int>(Ui(12));
    float x = Ui(8);
    float width = leftWidth - Ui(16);
    float y = top;
    auto add = [&](std::string shown, Color color, std::function<void()> click = {}, int pixels = 0,
                   Color background = {0, 0, 0, 0}) {
        if (y + row > static_cast<float>(drawableHeight)) {
            return;
        }
        panel.rows.push_back({Rect(x, y, width, row), std::move(shown), color, background, pixels > 0 ? pixels : size,
                              std::move(click)});
        y += row;
    };
    add("Play-test", headerColor);
    for (const char* line : {"Draw powder with the mouse,", "click the detonator to light it.", "R restarts, Tab goes",
                             "back to editing."}) {
        add(line, dimColor);
    }
    y += Ui(6);
    add("Timeline", headerColor);
    const std::vector<AttemptTimeline::Entry> timeline = editor->PlayTimeline();
    const std::size_t columns = static_cast<std::size_t>(width / (static_cast<float>(small) * 0.5f));
    std::vector<std::string> lines;
    for (const AttemptTimeline::Entry& e : timeline) {
        for (const std::string& line : Wrapped(AttemptTimeline::Line(e), columns)) {
            lines.push_back(line);
        }
    }
    // The latest lines, as many as fit.
    const std::size_t fit = static_cast<std::size_t>(std::max(0.0f, (static_cast<float>(drawableHeight) - y) / row));
    for (std::size_t i = lines.size() > fit ? lines.size() - fit : 0; i < lines.size(); ++i) {
        add(lines[i], textColor, {}, small);
    }

    x = static_cast<float>(drawableWidth) - rightWidth + Ui(8);
    width = rightWidth - Ui(16);
    y = top;
    add("The last attempt", headerColor);
    if (const std::optional<LevelEditor::Attempt>& last = editor->LastAttempt()) {
        const bool won = last->report.outcome == AttemptOutcome::Win;
        char line[64];
        std::snprintf(line, sizeof line, "%s at %.2f s", won ? "won" : "lost", last->report.gameTime);
        add(line, won ? goodColor : problemColor);
    } else {
        add("none won or lost yet", dimColor);
    }
    y += Ui(6);
    add(
        "W  keep the won attempt as the winning path", textColor, [this] { Say(editor->KeepAttempt(true)); }, 0,
        Color(1, 1, 1, 0.08f));
    add(
        "L  keep the lost attempt as the losing path", textColor, [this] { Say(editor->KeepAttempt(false)); }, 0,
        Color(1, 1, 1, 0.08f));
    add(
        "C  check the level", textColor,
        [this] {
            const LevelTools::Checked checked = editor->Check();
            Say(checked.passed ? "powder check: passed" : "powder check: not passed:\n" + checked.report);
        },
        0, Color(1, 1, 1, 0.08f));
    add(
        "Tab  back to editing", textColor, [this] { TogglePlay(); }, 0, Color(1, 1, 1, 0.08f));
    y += Ui(6);
    for (const std::string& line :
         Wrapped(status, static_cast<std::size_t>(width / (static_cast<float>(small) * 0.5f)))) {
        add(line, textColor, {}, small);
    }
}

// --- Input ---------------------------------------------------------------------------------------------------------

void EditorWindow::BeginEntry(Entry kind, std::string value, std::optional<EditorField> field) {
    entry = kind;
    typed = std::move(value);
    entryField = std::move(field);
    picking.reset();
    SDL_StartTextInput();
    Say("Type the value; Enter sets it, Esc leaves it.");
}

void EditorWindow::CommitEntry() {
    const Entry kind = entry;
    entry = Entry::None;
    SDL_StopTextInput();
    const std::optional<LevelObjectRef> selected = editor->Selection();
    if (!selected) {
        return;
    }
    switch (kind) {
    case Entry::None:
        return;
    case Entry::Field:
        if (entryField) {
            Do(editor->SetField(*selected, *entryField, typed));
        }
        return;
    case Entry::Name:
        Do(editor->Rename(*selected, typed));
        return;
    case Entry::Position:
    case Entry::Rotation:
    case Entry::Scale: {
        const std::optional<Vector3> v = ParseVector(typed);
        if (!v) {
            Say("expected three numbers: x, y, z");
            return;
        }
        Do(kind == Entry::Position   ? editor->SetPosition(*selected, *v)
           : kind == Entry::Rotation ? editor->SetRotation(*selected, *v)
                                     : editor->SetScale(*selected, *v));
        return;
    }
    }
}

void EditorWindow::PointerDown(Vector2 pixel, bool shift) {
    const EditorPanel::Row* row = panel.RowAt(pixel);
    if (entry != Entry::None && row == nullptr) {
        CommitEntry();
    }
    if (row != nullptr) {
        // The click may lay the panels out anew: it is run from a copy.
        const std::function<void()> click = row->click;
        if (entry != Entry::None) {
            CommitEntry();
        }
        click();
        return;
    }
    if (!InView(pixel)) {
        return;
    }
    const std::optional<Vector2> ground = Ground(pixel);
    if (!ground) {
        return;
    }
    if (picking) {
        const std::optional<LevelObjectRef> selected = editor->Selection();
        const std::optional<LevelObjectRef> target = editor->Pick(*ground);
        if (!target) {
            Say("nothing there to name: click an object, or press Delete for none");
            return;
        }
        const EditorField field = *picking;
        picking.reset();
        if (selected) {
            Do(editor->SetReference(*selected, field, target));
        }
        return;
    }
    if (armed) {
        const std::size_t kind = *armed;
        if (!shift) {
            armed.reset();
        }
        Do(editor->Place(kind, *ground));
        return;
    }
    const std::optional<LevelObjectRef> target = editor->Pick(*ground);
    editor->Select(target);
    if (target) {
        dragging = target;
        dragStart = *ground;
        dragMoved = false;
    }
}

void EditorWindow::PointerMoved(Vector2 pixel) {
    hover = InView(pixel) ? Ground(pixel) : std::nullopt;
    if (!dragging || !hover) {
        return;
    }
    if ((*hover - dragStart).magnitude() > 0.05f) {
        dragMoved = true;
    }
    if (dragMoved) {
        // The object keeps its place under the pointer where it was grabbed.
        editor->Drag(*dragging, *hover + (dragOrigin - dragStart));
    }
}

void EditorWindow::PointerUp(Vector2 pixel) {
    if (dragging && dragMoved) {
        const std::optional<Vector2> ground = Ground(pixel);
        if (ground) {
            Do(editor->MoveTo(*dragging, *ground + (dragOrigin - dragStart)));
        }
    }
    dragging.reset();
    dragMoved = false;
}

void EditorWindow::Wheel(int steps, bool shift) {
    const std::optional<LevelObjectRef> selected = editor->Selection();
    if (!selected || steps == 0) {
        return;
    }
    SceneObject* live = editor->Live(*selected);
    if (live == nullptr) {
        return;
    }
    if (shift) {
        const float factor = std::pow(1.1f, static_cast<float>(steps));
        Do(editor->SetScale(*selected, live->GetTransform().LocalScale() * factor));
    } else {
        Do(editor->Turn(*selected, 15.0f * static_cast<float>(steps)));
    }
}

void EditorWindow::TogglePlay() {
    if (Playing()) {
        StopPlaying();
    } else {
        StartPlaying();
    }
}

void EditorWindow::StartPlaying() {
    if (entry != Entry::None) {
        CommitEntry();
    }
    armed.reset();
    picking.reset();
    dragging.reset();
    if (std::string problem = editor->StartPlayTest(); !problem.empty()) {
        Say(problem);
        return;
    }
    Engine& engine = editor->PlayTest()->GetEngine();
    const Engine::Scope use(engine);
    pointer = &engine.Input().SetSource(std::make_unique<SdlPointer>());
    // Made now, so that physics is a system before the lines and the renderer.
    engine.Physics();
    playLines = std::make_unique<AuthorLines>(engine);
    engine.AddSystem(*playLines);
    engine.AddSystem(*renderer);
    Say("Playing the level as it is: draw, light the detonator; W or L keeps the attempt.");
}

void EditorWindow::StopPlaying() {
    if (!Playing()) {
        return;
    }
    Engine& engine = editor->PlayTest()->GetEngine();
    {
        const Engine::Scope use(engine);
        engine.RemoveSystem(*renderer);
        engine.RemoveSystem(*playLines);
    }
    pointer = nullptr;
    editor->StopPlayTest();
    playLines.reset();
    Say("Editing again.");
}

void EditorWindow::HandleKey(int key, bool ctrl, bool shift) {
    if (entry != Entry::None) {
        switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            CommitEntry();
            break;
        case SDLK_ESCAPE:
            entry = Entry::None;
            SDL_StopTextInput();
            Say("left as it was");
            break;
        case SDLK_BACKSPACE:
            // One character of UTF-8: its continuation bytes with it.
            while (!typed.empty() && (static_cast<unsigned char>(typed.back()) & 0xC0) == 0x80) {
                typed.pop_back();
            }
            if (!typed.empty()) {
                typed.pop_back();
            }
            break;
        default:
            break;
        }
        return;
    }
    if (Playing()) {
        switch (key) {
        case SDLK_TAB:
        case SDLK_F5:
        case SDLK_ESCAPE:
            StopPlaying();
            break;
        case SDLK_w:
            Say(editor->KeepAttempt(true));
            break;
        case SDLK_l:
            Say(editor->KeepAttempt(false));
            break;
        case SDLK_c: {
            const LevelTools::Checked checked = editor->Check();
            Say(checked.passed ? "powder check: passed" : "powder check: not passed:\n" + checked.report);
            break;
        }
        case SDLK_r:
            if (GameController* game = editor->PlayTest()->Game()) {
                const Engine::Scope use(editor->PlayTest()->GetEngine());
                game->Restart();
            }
            break;
        case SDLK_F3:
            showOverlay = !showOverlay;
            break;
        case SDLK_F12:
            Screenshot(GameWindow::PicturesFolder() / "powder-editor.png");
            break;
        default:
            break;
        }
        return;
    }
    const std::optional<LevelObjectRef> selected = editor->Selection();
    SceneObject* live = selected ? editor->Live(*selected) : nullptr;
    switch (key) {
    case SDLK_z:
        if (ctrl) {
            const std::string name = editor->UndoName();
            const bool done = shift ? editor->Redo() : editor->Undo();
            Say(done ? (shift ? "redone: " + editor->UndoName() : "undone: " + name) : "nothing to undo or redo");
        }
        break;
    case SDLK_y:
        if (ctrl) {
            Say(editor->Redo() ? "redone: " + editor->UndoName() : "nothing to redo");
        }
        break;
    case SDLK_s:
        if (ctrl) {
            const std::string problem = editor->Save();
            Say(problem.empty() ? "saved " + options.level.string() : problem);
        }
        break;
    case SDLK_d:
        if (ctrl && selected) {
            Do(editor->Duplicate(*selected));
        }
        break;
    case SDLK_DELETE:
    case SDLK_BACKSPACE:
        if (picking && selected) {
            const EditorField field = *picking;
            picking.reset();
            Do(editor->SetReference(*selected, field, std::nullopt));
        } else if (selected) {
            Do(editor->Delete(*selected));
        }
        break;
    case SDLK_q:
    case SDLK_e:
        if (selected) {
            Do(editor->Turn(*selected, key == SDLK_q ? -15.0f : 15.0f));
        }
        break;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        if (live != nullptr) {
            const bool up = key == SDLK_PLUS || key == SDLK_EQUALS || key == SDLK_KP_PLUS;
            Do(editor->SetScale(*selected, live->GetTransform().LocalScale() * (up ? 1.1f : 1 / 1.1f)));
        }
        break;
    case SDLK_LEFT:
    case SDLK_RIGHT:
    case SDLK_UP:
    case SDLK_DOWN:
        if (live != nullptr) {
            const float step = editor->gridStep > 0 ? editor->gridStep : 0.1f;
            const Vector3 p = live->GetTransform().Position();
            const Vector2 by(key == SDLK_LEFT    ? -step
                             : key == SDLK_RIGHT ? step
                                                 : 0,
                             key == SDLK_DOWN ? -step
                             : key == SDLK_UP ? step
                                              : 0);
            Do(editor->MoveTo(*selected, Vector2(p.x, p.z) + by));
        }
        break;
    case SDLK_g: {
        const float steps[] = {0.5f, 0.25f, 0.1f, 0.0f, 1.0f};
        std::size_t at = 0;
        while (at < 5 && steps[at] != editor->gridStep) {
            ++at;
        }
        editor->gridStep = steps[(at + 1) % 5];
        Say(editor->gridStep > 0 ? "grid " + JsonText::Number(editor->gridStep).Print() : "grid off");
        break;
    }
    case SDLK_TAB:
    case SDLK_F5:
        StartPlaying();
        break;
    case SDLK_c: {
        const LevelTools::Checked checked = editor->Check();
        Say(checked.passed ? "powder check: passed" : "powder check: not passed:\n" + checked.report);
        break;
    }
    case SDLK_ESCAPE:
        if (picking || armed) {
            picking.reset();
            armed.reset();
            Say("");
        } else {
            editor->Select(std::nullopt);
        }
        break;
    case SDLK_F12:
        Screenshot(GameWindow::PicturesFolder() / "powder-editor.png");
        break;
    default:
        break;
    }
}

void EditorWindow::HandleEvent(const void* raw) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    const SDL_Keymod mods = SDL_GetModState();
    const bool ctrl = (mods & KMOD_CTRL) != 0;
    const bool shift = (mods & KMOD_SHIFT) != 0;
    switch (event.type) {
    case SDL_QUIT:
        quit = true;
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            quit = true;
        }
        return;
    case SDL_KEYDOWN:
        if (event.key.repeat == 0 || event.key.keysym.sym == SDLK_BACKSPACE) {
            HandleKey(event.key.keysym.sym, ctrl || (event.key.keysym.mod & KMOD_CTRL) != 0,
                      shift || (event.key.keysym.mod & KMOD_SHIFT) != 0);
        }
        return;
    case SDL_TEXTINPUT:
        if (entry != Entry::None) {
            typed += event.text.text;
        }
        return;
    default:
        break;
    }
    const auto pixelOf = [&](int x, int y) {
        return Vector2(static_cast<float>(x) * scale, static_cast<float>(y) * scale);
    };
    if (Playing()) {
        // Clicks on the panels are the editor's; the pointer on the field is the game's.
        if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
            const Vector2 at = pixelOf(event.button.x, event.button.y);
            if (const EditorPanel::Row* row = panel.RowAt(at)) {
                const std::function<void()> click = row->click;
                click();
                return;
            }
            if (!InView(at)) {
                return;
            }
        }
        if (pointer != nullptr) {
            if (const std::optional<PointerEvent> e = pointer->Translate(event)) {
                pointer->Push(*e);
            }
        }
        return;
    }
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            PointerDown(pixelOf(event.button.x, event.button.y), shift);
            if (dragging) {
                if (SceneObject* live = editor->Live(*dragging)) {
                    const Vector3 p = live->GetTransform().Position();
                    dragOrigin = Vector2(p.x, p.z);
                }
            }
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            armed.reset();
            picking.reset();
        }
        break;
    case SDL_MOUSEMOTION:
        PointerMoved(pixelOf(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            PointerUp(pixelOf(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEWHEEL: {
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        if (InView(pixelOf(x, y))) {
            Wheel(event.wheel.y, shift);
        }
        break;
    }
    default:
        break;
    }
}

// --- Frames ---------------------------------------------------------------------------------------------------------

bool EditorWindow::Frame(float dt) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        HandleEvent(&event);
        if (quit) {
            return false;
        }
    }
    SDL_GetWindowSize(AsWindow(window), &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(AsWindow(window), &drawableWidth, &drawableHeight);
    scale = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
    leftWidth = Ui(240);
    rightWidth = Ui(360);
    renderer->SetTarget(drawableWidth, drawableHeight, 0);
    Engine& engine = Shown();
    const Engine::Scope use(engine);
    FitCamera(engine);
    Layout();
    if (Playing()) {
        pointer->SetSizes(windowWidth, windowHeight, drawableWidth, drawableHeight);
        playLines->on = showOverlay;
        renderer->debugLines = showOverlay;
        // The renderer draws at the frame's render point.
        editor->PlayFrame(dt);
    } else {
        DebugDraw::Clear();
        AuthorLines::Draw(engine);
        DrawEditorLines();
        renderer->debugLines = true;
        renderer->Render();
    }
    if (!screenshotFile.empty()) {
        int w = 0;
        int h = 0;
        const std::vector<std::uint8_t> rgba = ReadBackBuffer(window, w, h);
        const std::string problem = WritePng(screenshotFile, w, h, rgba);
        Say(problem.empty() ? "screenshot: " + screenshotFile.string() : problem);
        screenshotFile.clear();
    }
    SDL_GL_SwapWindow(AsWindow(window));
    return true;
}

int EditorWindow::Run() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    float dt = 1.0f / 60.0f;
    while (Frame(dt)) {
        const auto period = std::chrono::duration<double>(1.0 / 60.0);
        const auto elapsed = Clock::now() - last;
        if (elapsed < period) {
            SDL_Delay(static_cast<Uint32>(std::chrono::duration<double, std::milli>(period - elapsed).count()));
        }
        const auto now = Clock::now();
        dt = std::min(std::chrono::duration<float>(now - last).count(), 1.0f / 3.0f);
        last = now;
    }
    return 0;
}

} // namespace powder
