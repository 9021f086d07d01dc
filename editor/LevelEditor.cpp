#include "editor/LevelEditor.h"

#include "editor/StrokePath.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/DurableFile.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/ProblemSink.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/AllTypes.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LivePointerInput.h"
#include "game/PlayerController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <unistd.h>

namespace powder {

struct LevelEditor::Built {
    std::unique_ptr<GameSession> session;
    Ref<LevelController> level;
};

namespace {

namespace fs = std::filesystem;
using Kind = EditorField::Kind;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// "my_level" gives "My level".
std::string TitleOf(const std::string& stem) {
    std::string title = stem;
    std::replace(title.begin(), title.end(), '_', ' ');
    std::replace(title.begin(), title.end(), '-', ' ');
    if (!title.empty()) {
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    }
    return title.empty() ? "New level" : title;
}

std::string Shown(float value) {
    return JsonText::Number(value).Print();
}

/// Rounds away the last bits of a value read back through a rotation, so it shows as it was typed.
float Tidy(float value) {
    const float rounded = std::round(value * 1000.0f) / 1000.0f;
    return rounded == 0 ? 0.0f : rounded;
}

std::string Hex(const Color& c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    char text[16];
    if (byte(c.a) == 255) {
        std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    } else {
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    }
    return text;
}

std::string Label(const FieldPath& path) {
    std::string label;
    for (const FieldStep& step : path) {
        if (const std::string* name = std::get_if<std::string>(&step)) {
            label += (label.empty() ? "" : ".") + *name;
        } else {
            label += "[" + std::to_string(std::get<std::size_t>(step)) + "]";
        }
    }
    return label;
}

/// The numbers of "1, 2.5, -3" (commas or spaces between); none when the text is not `count` numbers.
std::optional<std::vector<double>> NumbersIn(const std::string& text, std::size_t count) {
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    std::vector<double> numbers;
    double value = 0;
    while (in >> value) {
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
        numbers.push_back(value);
    }
    in.clear();
    std::string rest;
    in >> rest;
    if (!rest.empty() || numbers.size() != count) {
        return std::nullopt;
    }
    return numbers;
}

/// Lists the fields a component declares, as the inspector shows them.
class FieldLister final : public FieldVisitor {
public:
    FieldLister(std::vector<EditorField>& out, std::size_t component, std::string type,
                std::function<std::string(const Object*)> nameOf)
        : out(out), component(component), type(std::move(type)), nameOf(std::move(nameOf)) {}

    void Visit(const char* name, bool& v) override { Add(name, Kind::Bool, v ? "true" : "false"); }
    void Visit(const char* name, int& v) override { Add(name, Kind::Int, std::to_string(v)); }
    void Visit(const char* name, float& v) override { Add(name, Kind::Float, Shown(v)); }
    void Visit(const char* name, std::string& v) override { Add(name, Kind::Text, v); }
    void Visit(const char* name, Vector2& v) override { Add(name, Kind::Vector2, Shown(v.x) + ", " + Shown(v.y)); }
    void Visit(const char* name, Vector2Int& v) override {
        Add(name, Kind::Vector2Int, std::to_string(v.x) + ", " + std::to_string(v.y));
    }
    void Visit(const char* name, Vector3& v) override {
        Add(name, Kind::Vector3, Shown(v.x) + ", " + Shown(v.y) + ", " + Shown(v.z));
    }
    void Visit(const char* name, Quaternion& v) override {
        const Vector3 e = v.eulerAngles();
        Add(name, Kind::Rotation, Shown(Tidy(e.x)) + ", " + Shown(Tidy(e.y)) + ", " + Shown(Tidy(e.z)));
    }
    void Visit(const char* name, Color& v) override { Add(name, Kind::Colour, Hex(v)); }
    void Visit(const char* name, AnimationCurve& v) override {
        JsonText keys = JsonText::Array();
        for (const Keyframe& k : v.keys()) {
            keys.Append(JsonText::Numbers({k.time, k.value, k.inTangent, k.outTangent}));
        }
        Add(name, Kind::Curve, keys.Print());
    }
    void Visit(const char* name, Gradient&) override { Add(name, Kind::Gradient, "(a gradient)").editable = false; }
    void Visit(const char* name, RefField& v) override {
        EditorField& field = Add(name, Kind::Reference, nameOf(v.Get()));
        field.target = v.Get();
    }
    void Visit(const char* name, EnumField& v) override { Add(name, Kind::Enumeration, std::to_string(v.Get())); }
    void Visit(const char* name, ArrayField& v) override {
        EditorField& list = Add(name, Kind::List, std::to_string(v.Size()) + " entries");
        list.length = v.Size();
        Push(name);
        for (std::size_t i = 0; i < v.Size(); ++i) {
            index = i;
            v.VisitElement(*this, i);
        }
        path.pop_back();
    }
    void Visit(const char* name, StructField& v) override {
        Add(name, Kind::Struct, "");
        Push(name);
        v.VisitFields(*this);
        path.pop_back();
    }

private:
    void Push(const char* name) { path.push_back(Step(name)); }
    FieldStep Step(const char* name) const {
        return name[0] == 0 ? FieldStep(std::in_place_type<std::size_t>, index)
                            : FieldStep(std::in_place_type<std::string>, name);
    }
    EditorField& Add(const char* name, Kind kind, std::string value) {
        EditorField field;
        field.component = component;
        field.type = type;
        field.path = path;
        field.path.push_back(Step(name));
        field.label = Label(field.path);
        field.kind = kind;
        field.value = std::move(value);
        out.push_back(std::move(field));
        return out.back();
    }

    std::vector<EditorField>& out;
    std::size_t component;
    std::string type;
    std::function<std::string(const Object*)> nameOf;
    FieldPath path;
    std::size_t index = 0;
};

/// Writes the value of one field of a live component (found by its path) as a data file writes it; references
/// through `refOf`.
class FieldWriter final : public FieldVisitor {
public:
    FieldWriter(const FieldPath& wanted, std::function<std::optional<JsonText>(const Object*)> refOf)
        : wanted(wanted), refOf(std::move(refOf)) {}

    std::optional<JsonText> written;
    std::string problem;
    /// A list found at the path is resized to this first, when set.
    std::optional<std::size_t> resize;

    void Visit(const char* name, bool& v) override {
        Put(name, [&] { return JsonText::Bool(v); });
    }
    void Visit(const char* name, int& v) override {
        Put(name, [&] { return JsonText::Number(v); });
    }
    void Visit(const char* name, float& v) override {
        Put(name, [&] { return JsonText::Number(v); });
    }
    void Visit(const char* name, std::string& v) override {
        Put(name, [&] { return JsonText::String(v); });
    }
    void Visit(const char* name, Vector2& v) override {
        Put(name, [&] { return JsonText::Numbers({v.x, v.y}); });
    }
    void Visit(const char* name, Vector2Int& v) override {
        Put(name, [&] { return JsonText::Numbers({static_cast<double>(v.x), static_cast<double>(v.y)}); });
    }
    void Visit(const char* name, Vector3& v) override {
        Put(name, [&] { return JsonText::Numbers({v.x, v.y, v.z}); });
    }
    void Visit(const char* name, Quaternion& v) override {
        Put(name, [&] {
            const Vector3 e = v.eulerAngles();
            return JsonText::Numbers({Tidy(e.x), Tidy(e.y), Tidy(e.z)});
        });
    }
    void Visit(const char* name, Color& v) override {
        Put(name, [&] { return JsonText::String(Hex(v)); });
    }
    void Visit(const char* name, AnimationCurve& v) override {
        Put(name, [&] {
            JsonText keys = JsonText::Array();
            for (const Keyframe& k : v.keys()) {
                keys.Append(JsonText::Numbers({k.time, k.value, k.inTangent, k.outTangent}));
            }
            return keys;
        });
    }
    void Visit(const char* name, Gradient&) override {
        Put(name, [&] {
            problem = "a gradient is not written from here";
            return JsonText();
        });
    }
    void Visit(const char* name, RefField& v) override {
        Put(name, [&] {
            std::optional<JsonText> ref = refOf(v.Get());
            if (!ref) {
                problem = "a reference in it names what the file cannot name";
                return JsonText();
            }
            return *ref;
        });
    }
    void Visit(const char* name, EnumField& v) override {
        Put(name, [&] { return JsonText::Number(static_cast<double>(v.Get())); });
    }
    void Visit(const char* name, ArrayField& v) override {
        if (Here(name) && depth + 1 == wanted.size() && resize) {
            v.Resize(*resize);
        }
        Put(name, [&] {
            JsonText items = JsonText::Array();
            FieldWriter inner(FieldPath{}, refOf);
            inner.collect = true;
            for (std::size_t i = 0; i < v.Size(); ++i) {
                inner.collected.reset();
                v.VisitElement(inner, i);
                items.Append(inner.collected ? std::move(*inner.collected) : JsonText());
                if (!inner.problem.empty()) {
                    problem = inner.problem;
                }
            }
            return items;
        });
        Descend(name, [&] {
            for (std::size_t i = 0; i < v.Size(); ++i) {
                index = i;
                v.VisitElement(*this, i);
            }
        });
    }
    void Visit(const char* name, StructField& v) override {
        Put(name, [&] {
            JsonText fields = JsonText::Object();
            FieldWriter inner(FieldPath{}, refOf);
            inner.members = &fields;
            v.VisitFields(inner);
            if (!inner.problem.empty()) {
                problem = inner.problem;
            }
            return fields;
        });
        Descend(name, [&] { v.VisitFields(*this); });
    }

private:
    bool Here(const char* name) const {
        if (collect || members != nullptr || depth >= wanted.size()) {
            return false;
        }
        const FieldStep& step = wanted[depth];
        if (name[0] == 0) {
            const std::size_t* at = std::get_if<std::size_t>(&step);
            return at != nullptr && *at == index;
        }
        const std::string* named = std::get_if<std::string>(&step);
        return named != nullptr && *named == name;
    }
    template <class Make>
    void Put(const char* name, Make make) {
        if (collect) {
            collected = make();
        } else if (members != nullptr) {
            members->Set(name, make());
        } else if (Here(name) && depth + 1 == wanted.size()) {
            written = make();
        }
    }
    template <class Walk>
    void Descend(const char* name, Walk walk) {
        if (Here(name) && depth + 1 < wanted.size()) {
            ++depth;
            walk();
            --depth;
        }
    }

    FieldPath wanted;
    std::function<std::optional<JsonText>(const Object*)> refOf;
    std::size_t depth = 0;
    std::size_t index = 0;
    /// Writing each element of a list, or each field of a struct, rather than looking for the path.
    bool collect = false;
    std::optional<JsonText> collected;
    JsonText* members = nullptr;
};

/// The ground an object and everything below it cover.
struct Ground {
    float minX = std::numeric_limits<float>::infinity();
    float maxX = -std::numeric_limits<float>::infinity();
    float minZ = std::numeric_limits<float>::infinity();
    float maxZ = -std::numeric_limits<float>::infinity();

    bool Empty() const { return minX > maxX; }
    void Add(const Vector3& p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    bool Contains(Vector2 g) const { return g.x >= minX && g.x <= maxX && g.y >= minZ && g.y <= maxZ; }
    float Area() const { return (maxX - minX) * (maxZ - minZ); }
};

/// How many of a live object's first children come from the template its file entry places: none when it places
/// none. Children made in play (a stick's rope) come after those the file writes.
std::size_t TemplateChildren(const JsonText& entry, const Transform& live) {
    const std::size_t count = static_cast<std::size_t>(live.ChildCount());
    const JsonText* children = entry.Find("children");
    const std::size_t written = children != nullptr && children->IsArray() ? children->Size() : 0;
    if (entry.Find("template") == nullptr || count < written) {
        return 0;
    }
    return count - written;
}

/// Adds what an object covers; with its file entry, only what the file or its template puts there, not what play
/// made since.
void AddFootprint(const SceneObject& object, const JsonText* entry, Ground& footprint) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    const Transform& t = object.GetTransform();
    if (const MeshFilter* filter = object.GetComponent<MeshFilter>()) {
        for (const Vector3& v : filter->sharedMesh().vertices) {
            footprint.Add(t.TransformPoint(v));
        }
    }
    if (const BoxCollider* box = object.GetComponent<BoxCollider>()) {
        const Vector3 half = box->Size() * 0.5f;
        for (int i = 0; i < 8; ++i) {
            footprint.Add(t.TransformPoint(
                box->Center() + Vector3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z)));
        }
    }
    if (const SphereCollider* sphere = object.GetComponent<SphereCollider>()) {
        const Vector3 s = t.LossyScale();
        const float r = sphere->Radius() * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        const Vector3 c = t.TransformPoint(sphere->Center());
        footprint.Add(c - Vector3(r, 0, r));
        footprint.Add(c + Vector3(r, 0, r));
    }
    const JsonText* children = entry != nullptr ? entry->Find("children") : nullptr;
    const std::size_t fromTemplate = entry != nullptr ? TemplateChildren(*entry, t) : 0;
    const std::size_t written = children != nullptr && children->IsArray() ? children->Size() : 0;
    std::size_t index = 0;
    for (const Transform* child : t.Children()) {
        if (entry == nullptr || index < fromTemplate) {
            AddFootprint(child->GetSceneObject(), nullptr, footprint);
        } else if (index < fromTemplate + written) {
            AddFootprint(child->GetSceneObject(), &children->At(index - fromTemplate), footprint);
        }
        ++index;
    }
}

std::size_t DocChildren(const JsonText& entry) {
    const JsonText* children = entry.Find("children");
    return children != nullptr && children->IsArray() ? children->Size() : 0;
}

std::size_t DocComponents(const JsonText& entry) {
    const JsonText* components = entry.Find("components");
    return components != nullptr && components->IsArray() ? components->Size() : 0;
}

JsonText RefTo(const std::string& id) {
    JsonText ref = JsonText::Object();
    ref.Set("ref", JsonText::String(id));
    return ref;
}

} // namespace

// --- Opening -----------------------------------------------------------------------------------------------------

LevelEditor::LevelEditor(LevelEditorDef editorDef) : def(std::move(editorDef)) {}

LevelEditor::~LevelEditor() {
    StopPlayTest();
    preview.reset();
    std::error_code ignored;
    if (!scratch.empty()) {
        fs::remove(scratch, ignored);
    }
}

Result<std::unique_ptr<LevelEditor>> LevelEditor::Open(LevelEditorDef def) {
    RegisterAllTypes();
    RegisterEditorTypes();
    std::unique_ptr<LevelEditor> editor(new LevelEditor(std::move(def)));
    LevelEditor& e = *editor;
    {
        Engine engine;
        const Engine::Scope use(engine);
        e.assetsRoot = engine.Assets().Root();
        if (e.assetsRoot.empty()) {
            return DataError{e.def.level.string(), "", "expected an assets folder to edit it with; set POWDER_ASSETS"};
        }
        auto palette = engine.Assets().LoadAsset<EditorPalette>(e.def.palette);
        if (!palette) {
            return palette.Error();
        }
        for (const EditorPalette::Entry& entry : palette.Value()->entries) {
            auto root = engine.Assets().LoadTemplate(entry.templatePath);
            if (!root) {
                return root.Error();
            }
            e.palette.push_back(entry);
            e.paletteRoots.emplace_back(root.Value()->Name(), root.Value()->GetTransform().LocalPosition());
        }
    }
    e.recordings = e.def.recordings.empty() ? e.assetsRoot / "recordings" : e.def.recordings;
    std::error_code ec;
    if (fs::exists(e.def.level, ec)) {
        e.text = ReadText(e.def.level);
        e.savedText = e.text;
    } else {
        const fs::path made = e.assetsRoot / e.def.newLevel;
        if (!fs::exists(made, ec)) {
            return DataError{e.def.newLevel, "", "no such file"};
        }
        Result<LevelDocument> fresh = LevelDocument::Read(ReadText(made), e.def.newLevel, e.assetsRoot);
        if (!fresh) {
            return fresh.Error();
        }
        fresh.Value().Root().Set("name", JsonText::String(TitleOf(e.def.level.stem().string())),
                                 LevelDocument::ObjectKeys());
        e.text = fresh.Value().Text();
        // Unsaved until saved: no file holds it yet.
        e.savedText.clear();
    }
    Result<LevelDocument> document = LevelDocument::Read(e.text, e.def.level.string(), e.assetsRoot);
    if (!document) {
        return document.Error();
    }
    e.document = std::make_unique<LevelDocument>(std::move(document.Value()));
    static int count = 0;
    e.scratch = fs::temp_directory_path() /
                ("powder-edit-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + ".json");
    std::unique_ptr<Built> made;
    if (std::string problem = e.Build(e.text, made); !problem.empty()) {
        return DataError{e.def.level.string(), "", "expected a level that loads: " + problem};
    }
    e.Show(std::move(made));
    return editor;
}

std::string LevelEditor::Build(const std::string& levelText, std::unique_ptr<Built>& made) {
    {
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        out << levelText;
        if (!out) {
            return "cannot write " + scratch.string();
        }
    }
    GameSessionDef sessionDef;
    sessionDef.scene = def.scene;
    sessionDef.levels = {scratch};
    made = std::make_unique<Built>();
    made->session = std::make_unique<GameSession>(std::move(sessionDef), std::make_unique<LivePointerInput>());
    std::string problem = made->session->Load();
    if (!problem.empty()) {
        // The game read the level from a scratch file: the designer knows it by its own name.
        for (std::size_t at = problem.find(scratch.string()); at != std::string::npos;
             at = problem.find(scratch.string(), at)) {
            problem.replace(at, scratch.string().size(), def.level.string());
        }
        made.reset();
        return problem;
    }
    GameSession& session = *made->session;
    const Engine::Scope use(session.GetEngine());
    session.RunFrame(InputRecorder::defaultFrameLength);
    GameController* game = session.Game();
    LevelController* level = game != nullptr ? game->currentLevelController.Get() : nullptr;
    if (level == nullptr) {
        made.reset();
        return "the game made no level from it";
    }
    made->level = level;
    // The game's labels and buttons are the play's, not the level's.
    for (Canvas* canvas : session.GetEngine().FindObjectsOfType<Canvas>()) {
        canvas->GetSceneObject().SetActive(false);
    }
    return {};
}

void LevelEditor::Show(std::unique_ptr<Built> made) {
    preview = std::move(made);
    problems.clear();
    LevelController* level = preview->level.Get();
    if (level == nullptr) {
        return;
    }
    const Engine::Scope use(Preview());
    SceneObject& root = level->GetSceneObject();
    ProblemSink sink(root, level->FieldArea());
    sink.CheckTree(root);
    for (const ProblemSink::Problem& found : sink.Problems()) {
        Problem problem{found.text, std::nullopt};
        if (found.object == "the root") {
            problem.object = LevelObjectRef{};
        } else if (!found.object.empty()) {
            SceneObject* at = &root;
            std::size_t start = 0;
            while (at != nullptr && start <= found.object.size()) {
                const std::size_t end = std::min(found.object.find('/', start), found.object.size());
                const std::string name = found.object.substr(start, end - start);
                SceneObject* next = nullptr;
                for (Transform* child : at->GetTransform().Children()) {
                    if (child->GetSceneObject().Name() == name) {
                        next = &child->GetSceneObject();
                        break;
                    }
                }
                at = next;
                start = end + 1;
            }
            if (at != nullptr) {
                problem.object = RefOf(*at);
            }
        }
        problems.push_back(std::move(problem));
    }
}

// --- The document and the preview ----------------------------------------------------------------------------------

std::string LevelEditor::Save() {
    std::error_code ec;
    if (def.level.has_parent_path()) {
        fs::create_directories(def.level.parent_path(), ec);
    }
    if (const std::optional<DurableWriteError> failure = WriteFileDurably(def.level, text)) {
        return def.level.string() + ": cannot write it (" + failure->Reason() + ")";
    }
    savedText = text;
    return {};
}

std::string LevelEditor::LevelAssetPath() const {
    std::error_code ec;
    const fs::path file = fs::weakly_canonical(def.level, ec);
    const fs::path root = fs::weakly_canonical(assetsRoot, ec);
    const fs::path relative = file.lexically_relative(root);
    if (!relative.empty() && *relative.begin() != "..") {
        return relative.generic_string();
    }
    return def.level.string();
}

std::vector<LevelObjectRef> LevelEditor::Objects() const {
    std::vector<LevelObjectRef> objects;
    const std::size_t count = DocChildren(document->Root());
    for (std::size_t i = 0; i < count; ++i) {
        objects.push_back(LevelObjectRef{{i}, ""});
    }
    return objects;
}

Engine& LevelEditor::Preview() {
    return preview->session->GetEngine();
}

LevelController* LevelEditor::Level() {
    return preview ? preview->level.Get() : nullptr;
}

SceneObject* LevelEditor::Live(const LevelObjectRef& object) {
    LevelController* level = Level();
    if (level == nullptr) {
        return nullptr;
    }
    SceneObject* at = &level->GetSceneObject();
    const JsonText* entry = &document->Root();
    for (const std::size_t index : object.path) {
        const std::size_t written = DocChildren(*entry);
        if (index >= written || static_cast<std::size_t>(at->GetTransform().ChildCount()) < written) {
            return nullptr;
        }
        const std::size_t fromTemplate = TemplateChildren(*entry, at->GetTransform());
        Transform* child = at->GetTransform().GetChild(static_cast<int>(fromTemplate + index));
        if (child == nullptr) {
            return nullptr;
        }
        at = &child->GetSceneObject();
        entry = &entry->Find("children")->At(index);
    }
    std::size_t start = 0;
    while (!object.part.empty() && at != nullptr && start <= object.part.size()) {
        const std::size_t end = std::min(object.part.find('/', start), object.part.size());
        const std::string name = object.part.substr(start, end - start);
        SceneObject* next = nullptr;
        for (Transform* child : at->GetTransform().Children()) {
            if (child->GetSceneObject().Name() == name) {
                next = &child->GetSceneObject();
                break;
            }
        }
        at = next;
        start = end + 1;
    }
    return at;
}

std::optional<LevelObjectRef> LevelEditor::RefOf(const SceneObject& live) {
    LevelController* level = Level();
    if (level == nullptr) {
        return std::nullopt;
    }
    const Transform& root = level->GetSceneObject().GetTransform();
    std::vector<const Transform*> chain;
    for (const Transform* t = &live.GetTransform(); t != &root; t = t->Parent()) {
        if (t == nullptr) {
            return std::nullopt;
        }
        chain.push_back(t);
    }
    std::reverse(chain.begin(), chain.end());
    LevelObjectRef ref;
    const Transform* at = &root;
    const JsonText* entry = &document->Root();
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const std::size_t written = DocChildren(*entry);
        const std::size_t fromTemplate = TemplateChildren(*entry, *at);
        const std::size_t index = static_cast<std::size_t>(chain[i]->GetSiblingIndex());
        if (index >= fromTemplate + written) {
            // Made in play: it stands for the object that made it.
            return ref;
        }
        if (index < fromTemplate) {
            // Inside a placed template: the rest is named by its path of names.
            for (std::size_t k = i; k < chain.size(); ++k) {
                ref.part += (ref.part.empty() ? "" : "/") + chain[k]->GetSceneObject().Name();
            }
            return ref;
        }
        ref.path.push_back(index - fromTemplate);
        entry = &entry->Find("children")->At(index - fromTemplate);
        at = chain[i];
    }
    return ref;
}

std::optional<Rect> LevelEditor::Footprint(const LevelObjectRef& object) {
    SceneObject* live = Live(object);
    if (live == nullptr) {
        return std::nullopt;
    }
    const Engine::Scope use(Preview());
    Ground ground;
    AddFootprint(*live, object.part.empty() ? document->Entry(object.path) : nullptr, ground);
    if (ground.Empty()) {
        const Vector3 p = live->GetTransform().Position();
        ground.Add(p - Vector3(0.35f, 0, 0.35f));
        ground.Add(p + Vector3(0.35f, 0, 0.35f));
    }
    return Rect(ground.minX, ground.minZ, ground.maxX - ground.minX, ground.maxZ - ground.minZ);
}

std::optional<LevelObjectRef> LevelEditor::Pick(Vector2 ground) {
    LevelController* level = Level();
    if (level == nullptr) {
        return std::nullopt;
    }
    std::optional<LevelObjectRef> best;
    float bestArea = std::numeric_limits<float>::infinity();
    const std::size_t count = DocChildren(document->Root());
    for (std::size_t i = 0; i < count; ++i) {
        const LevelObjectRef ref{{i}, ""};
        const std::optional<Rect> footprint = Footprint(ref);
        if (!footprint) {
            continue;
        }
        const bool inside = ground.x >= footprint->x && ground.x <= footprint->x + footprint->width &&
                            ground.y >= footprint->y && ground.y <= footprint->y + footprint->height;
        const float area = footprint->width * footprint->height;
        if (inside && area <= bestArea) {
            best = ref;
            bestArea = area;
        }
    }
    return best;
}

std::string LevelEditor::NameOf(const LevelObjectRef& object) {
    SceneObject* live = Live(object);
    LevelController* level = Level();
    if (live == nullptr || level == nullptr) {
        return "?";
    }
    std::string name;
    for (const Transform* t = &live->GetTransform(); t != nullptr && t != &level->GetTransform(); t = t->Parent()) {
        name = t->GetSceneObject().Name() + (name.empty() ? "" : "/" + name);
    }
    return name.empty() ? live->Name() : name;
}

std::vector<std::string> LevelEditor::ProblemsOf(const LevelObjectRef& object) const {
    std::vector<std::string> found;
    for (const Problem& problem : problems) {
        if (!problem.object) {
            continue;
        }
        const LevelObjectRef& at = *problem.object;
        const bool below = at.path.size() >= object.path.size() &&
                           std::equal(object.path.begin(), object.path.end(), at.path.begin()) &&
                           (object.part.empty() || at.part == object.part || at.part.rfind(object.part + "/", 0) == 0);
        if (below) {
            found.push_back(problem.text);
        }
    }
    return found;
}

Vector2 LevelEditor::Snap(Vector2 ground) const {
    if (!(gridStep > 0)) {
        return ground;
    }
    return {std::round(ground.x / gridStep) * gridStep, std::round(ground.y / gridStep) * gridStep};
}

ComponentSlot LevelEditor::SlotOf(const LevelObjectRef& object, std::size_t component) {
    ComponentSlot slot;
    slot.index = component;
    SceneObject* live = Live(object);
    const JsonText* entry = document->Entry(object.path);
    if (live == nullptr || entry == nullptr || component >= live->Components().size()) {
        return slot;
    }
    slot.type = live->Components()[component]->TypeName();
    const std::size_t count = live->Components().size();
    if (!object.part.empty()) {
        slot.fromTemplate = count;
    } else if (LevelDocument::Placed(*entry)) {
        slot.fromTemplate = count - std::min(count, DocComponents(*entry));
    }
    return slot;
}

std::vector<EditorField> LevelEditor::Fields(const LevelObjectRef& object) {
    std::vector<EditorField> fields;
    SceneObject* live = Live(object);
    if (live == nullptr) {
        return fields;
    }
    const Engine::Scope use(Preview());
    auto nameOf = [this](const Object* target) -> std::string {
        if (target == nullptr) {
            return "none";
        }
        const SceneObject* object = dynamic_cast<const SceneObject*>(target);
        std::string kind;
        if (const auto* component = dynamic_cast<const Component*>(target)) {
            object = &component->GetSceneObject();
            // A transform stands for its object: the name alone says it.
            if (dynamic_cast<const Transform*>(component) == nullptr) {
                kind = " (" + component->TypeName() + ")";
            }
        }
        if (object != nullptr) {
            if (const std::optional<LevelObjectRef> ref = RefOf(*object)) {
                return NameOf(*ref) + kind;
            }
            return object->Name() + kind;
        }
        return target->Name();
    };
    for (std::size_t c = 0; c < live->Components().size(); ++c) {
        Component& component = *live->Components()[c];
        const std::size_t before = fields.size();
        FieldLister lister(fields, c, component.TypeName(), nameOf);
        component.Fields(lister);
        // Of a template's components, the file reaches the first of each type only.
        const ComponentSlot slot = SlotOf(object, c);
        if (c < slot.fromTemplate) {
            for (std::size_t k = 0; k < c; ++k) {
                if (live->Components()[k]->TypeName() == component.TypeName()) {
                    for (std::size_t f = before; f < fields.size(); ++f) {
                        fields[f].editable = false;
                    }
                    break;
                }
            }
        }
    }
    return fields;
}

// --- Commands -----------------------------------------------------------------------------------------------------

std::string LevelEditor::Apply(const std::string& name, const std::function<std::string(LevelDocument&)>& edit) {
    if (playing) {
        return "stop the play-test to edit";
    }
    Result<LevelDocument> copy = LevelDocument::Read(text, def.level.string(), assetsRoot);
    if (!copy) {
        return copy.Error().Message();
    }
    const std::optional<LevelObjectRef> before = selection;
    if (std::string refused = edit(copy.Value()); !refused.empty()) {
        selection = before;
        return refused;
    }
    std::string changed = copy.Value().Text();
    if (changed == text) {
        return {};
    }
    std::unique_ptr<Built> made;
    if (std::string problem = Build(changed, made); !problem.empty()) {
        selection = before;
        // The live objects an edit read may have been changed by it (a list resized): the shown level is rebuilt.
        std::unique_ptr<Built> again;
        if (Build(text, again).empty()) {
            Show(std::move(again));
        }
        return "not done: the level would not load: " + problem;
    }
    undone.push_back(Snapshot{name, text, before});
    redone.clear();
    text = std::move(changed);
    document = std::make_unique<LevelDocument>(std::move(copy.Value()));
    Show(std::move(made));
    return {};
}

bool LevelEditor::Undo() {
    return StepBack(undone, redone);
}

bool LevelEditor::Redo() {
    return StepBack(redone, undone);
}

bool LevelEditor::StepBack(std::vector<Snapshot>& from, std::vector<Snapshot>& to) {
    if (from.empty() || playing) {
        return false;
    }
    std::unique_ptr<Built> made;
    if (!Build(from.back().text, made).empty()) {
        return false;
    }
    Snapshot step = std::move(from.back());
    from.pop_back();
    to.push_back(Snapshot{step.name, text, selection});
    text = std::move(step.text);
    selection = step.selection;
    document =
        std::make_unique<LevelDocument>(std::move(LevelDocument::Read(text, def.level.string(), assetsRoot).Value()));
    Show(std::move(made));
    return true;
}

std::string LevelEditor::Place(std::size_t entry, Vector2 ground) {
    if (entry >= palette.size()) {
        return "no such entry in the palette";
    }
    const Vector2 at = Snap(ground);
    const EditorPalette::Entry& kind = palette[entry];
    const float height = paletteRoots[entry].second.y;
    return Apply("place " + kind.label, [&](LevelDocument& doc) -> std::string {
        JsonText placed = JsonText::Object();
        placed.Set("name", JsonText::String(doc.FreeName({}, kind.label)));
        placed.Set("template", JsonText::String(kind.templatePath));
        placed.Set("position", JsonText::Numbers({at.x, height, at.y}));
        selection = LevelObjectRef{doc.AddChild({}, std::move(placed)), ""};
        return {};
    });
}

std::string LevelEditor::SetPosition(const LevelObjectRef& object, Vector3 position) {
    if (object.path.empty() && object.part.empty()) {
        return "the level's root stays where the game puts it";
    }
    return Apply("move " + NameOf(object), [&](LevelDocument& doc) -> std::string {
        doc.SetPlacement(object, "position", JsonText::Numbers({position.x, position.y, position.z}));
        return {};
    });
}

std::string LevelEditor::MoveTo(const LevelObjectRef& object, Vector2 ground) {
    SceneObject* live = Live(object);
    if (live == nullptr) {
        return "no such object";
    }
    const Vector2 at = Snap(ground);
    const Transform& t = live->GetTransform();
    const Vector3 world(at.x, t.Position().y, at.y);
    const Vector3 local = t.Parent() != nullptr ? t.Parent()->InverseTransformPoint(world) : world;
    return SetPosition(object, Vector3(Tidy(local.x), Tidy(local.y), Tidy(local.z)));
}

std::string LevelEditor::SetRotation(const LevelObjectRef& object, Vector3 degrees) {
    return Apply("turn " + NameOf(object), [&](LevelDocument& doc) -> std::string {
        doc.SetPlacement(object, "rotation", JsonText::Numbers({Tidy(degrees.x), Tidy(degrees.y), Tidy(degrees.z)}));
        return {};
    });
}

std::string LevelEditor::Turn(const LevelObjectRef& object, float degrees) {
    SceneObject* live = Live(object);
    if (live == nullptr) {
        return "no such object";
    }
    Vector3 euler = live->GetTransform().LocalEulerAngles();
    euler.y = std::fmod(euler.y + degrees + 360.0f, 360.0f);
    // Shown between -180 and 180, as a designer writes a turn.
    auto signedAngle = [](float a) { return a > 180.0f ? a - 360.0f : a; };
    return SetRotation(object, Vector3(signedAngle(euler.x), signedAngle(euler.y), signedAngle(euler.z)));
}

std::string LevelEditor::SetScale(const LevelObjectRef& object, Vector3 scale) {
    return Apply("scale " + NameOf(object), [&](LevelDocument& doc) -> std::string {
        doc.SetPlacement(object, "scale", JsonText::Numbers({scale.x, scale.y, scale.z}));
        return {};
    });
}

std::string LevelEditor::Rename(const LevelObjectRef& object, const std::string& name) {
    if (!object.part.empty()) {
        return "a part of a placed template keeps its template's name: its overrides are found by it";
    }
    if (name.empty()) {
        return "a name cannot be empty";
    }
    return Apply("rename " + NameOf(object), [&](LevelDocument& doc) -> std::string {
        doc.SetPlacement(object, "name", JsonText::String(name));
        return {};
    });
}

std::string LevelEditor::SetField(const LevelObjectRef& object, const EditorField& field, const std::string& value) {
    if (!field.editable) {
        return field.label + " cannot be edited here: the file reaches only the first " + field.type +
               " of a placed template";
    }
    JsonText written;
    const std::string trimmed = [&] {
        const std::size_t first = value.find_first_not_of(' ');
        const std::size_t last = value.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
    }();
    switch (field.kind) {
    case Kind::Bool:
        if (trimmed != "true" && trimmed != "false") {
            return field.label + ": expected true or false";
        }
        written = JsonText::Bool(trimmed == "true");
        break;
    case Kind::Int:
    case Kind::Enumeration: {
        char* end = nullptr;
        const long long number = std::strtoll(trimmed.c_str(), &end, 10);
        if (trimmed.empty() || *end != 0) {
            return field.label + ": expected a whole number";
        }
        written = JsonText::Number(static_cast<double>(number));
        break;
    }
    case Kind::Float:
    case Kind::Vector2:
    case Kind::Vector2Int:
    case Kind::Vector3:
    case Kind::Rotation: {
        const std::size_t count = field.kind == Kind::Float                                     ? 1
                                  : field.kind == Kind::Vector3 || field.kind == Kind::Rotation ? 3
                                                                                                : 2;
        const std::optional<std::vector<double>> numbers = NumbersIn(trimmed, count);
        if (!numbers) {
            return field.label + ": expected " +
                   (count == 1 ? std::string("a number") : std::to_string(count) + " numbers");
        }
        written = count == 1 ? JsonText::Number((*numbers)[0]) : JsonText::Numbers(*numbers);
        break;
    }
    case Kind::Colour: {
        const bool hex = (trimmed.size() == 7 || trimmed.size() == 9) && trimmed[0] == '#' &&
                         std::all_of(trimmed.begin() + 1, trimmed.end(),
                                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
        if (hex) {
            std::string upper = trimmed;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
            written = JsonText::String(upper);
        } else if (std::optional<std::vector<double>> rgba = NumbersIn(trimmed, 4)) {
            written = JsonText::Numbers(*rgba);
        } else if (std::optional<std::vector<double>> rgb = NumbersIn(trimmed, 3)) {
            written = JsonText::Numbers(*rgb);
        } else {
            return field.label + ": expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or r, g, b(, a) from 0 to 1";
        }
        break;
    }
    case Kind::Curve: {
        if (trimmed == "linear") {
            written = JsonText::Array();
            written.Append(JsonText::Numbers({0, 0, 1, 1}));
            written.Append(JsonText::Numbers({1, 1, 1, 1}));
        } else if (trimmed == "ease") {
            written = JsonText::Array();
            written.Append(JsonText::Numbers({0, 0, 0, 0}));
            written.Append(JsonText::Numbers({1, 1, 0, 0}));
        } else {
            Result<JsonText> keys = JsonText::Parse(trimmed, field.label);
            if (!keys || !keys.Value().IsArray()) {
                return field.label + ": expected \"linear\", \"ease\" or keys [[time, value], ...]";
            }
            written = std::move(keys.Value());
        }
        break;
    }
    case Kind::Text:
        written = JsonText::String(value);
        break;
    case Kind::Reference:
    case Kind::Gradient:
    case Kind::List:
    case Kind::Struct:
        return field.label + ": set by picking, not typed";
    }
    return Apply("set " + field.label, [&, written](LevelDocument& doc) -> std::string {
        const ComponentSlot slot = SlotOf(object, field.component);
        // An entry of a list the file does not hold yet: the whole list is written first, as it is now.
        for (std::size_t depth = 0; depth < field.path.size(); ++depth) {
            if (!std::holds_alternative<std::size_t>(field.path[depth])) {
                continue;
            }
            const FieldPath list(field.path.begin(), field.path.begin() + static_cast<long>(depth));
            const JsonText* there = doc.Field(object, slot, list);
            const std::size_t index = std::get<std::size_t>(field.path[depth]);
            if (there == nullptr || !there->IsArray() || there->Size() <= index) {
                if (std::string problem = [&]() -> std::string {
                        SceneObject* live = Live(object);
                        if (live == nullptr) {
                            return "no such object";
                        }
                        FieldWriter writer(list, [&](const Object* target) -> std::optional<JsonText> {
                            if (target == nullptr) {
                                return JsonText();
                            }
                            const SceneObject* owner = dynamic_cast<const SceneObject*>(target);
                            if (const auto* c = dynamic_cast<const Component*>(target)) {
                                owner = &c->GetSceneObject();
                            }
                            const std::optional<LevelObjectRef> ref = owner != nullptr ? RefOf(*owner) : std::nullopt;
                            const std::optional<std::string> id = ref ? doc.EnsureId(*ref) : std::nullopt;
                            return id ? std::optional(RefTo(*id)) : std::nullopt;
                        });
                        live->Components()[field.component]->Fields(writer);
                        if (!writer.problem.empty() || !writer.written) {
                            return writer.problem.empty() ? "the list is not found" : writer.problem;
                        }
                        if (const std::optional<std::string> refused =
                                doc.SetField(object, slot, list, *writer.written)) {
                            return *refused;
                        }
                        return {};
                    }();
                    !problem.empty()) {
                    return field.label + ": " + problem;
                }
            }
        }
        if (const std::optional<std::string> refused = doc.SetField(object, slot, field.path, written)) {
            return field.label + ": " + *refused;
        }
        return {};
    });
}

std::string LevelEditor::SetReference(const LevelObjectRef& object, const EditorField& field,
                                      const std::optional<LevelObjectRef>& target) {
    if (field.kind != Kind::Reference) {
        return field.label + " is not a reference";
    }
    std::optional<std::string> id;
    return Apply("wire " + field.label, [&](LevelDocument& doc) -> std::string {
        JsonText value;
        if (target) {
            id = doc.EnsureId(*target);
            if (!id) {
                return "that part of a placed template has no id in its template, so nothing outside can name it: "
                       "pick the placement";
            }
            value = RefTo(*id);
        }
        const ComponentSlot slot = SlotOf(object, field.component);
        if (const std::optional<std::string> refused = doc.SetField(object, slot, field.path, std::move(value))) {
            return field.label + ": " + *refused;
        }
        return {};
    });
}

std::string LevelEditor::Resize(const LevelObjectRef& object, const EditorField& field, std::size_t length) {
    if (field.kind != Kind::List) {
        return field.label + " is not a list";
    }
    return Apply("resize " + field.label, [&](LevelDocument& doc) -> std::string {
        SceneObject* live = Live(object);
        if (live == nullptr) {
            return "no such object";
        }
        const ComponentSlot slot = SlotOf(object, field.component);
        FieldWriter writer(field.path, [&](const Object* target) -> std::optional<JsonText> {
            if (target == nullptr) {
                return JsonText();
            }
            const SceneObject* owner = dynamic_cast<const SceneObject*>(target);
            if (const auto* c = dynamic_cast<const Component*>(target)) {
                owner = &c->GetSceneObject();
            }
            const std::optional<LevelObjectRef> ref = owner != nullptr ? RefOf(*owner) : std::nullopt;
            const std::optional<std::string> id = ref ? doc.EnsureId(*ref) : std::nullopt;
            return id ? std::optional(RefTo(*id)) : std::nullopt;
        });
        writer.resize = length;
        live->Components()[field.component]->Fields(writer);
        if (!writer.problem.empty() || !writer.written) {
            return field.label + ": " + (writer.problem.empty() ? "the list is not found" : writer.problem);
        }
        if (const std::optional<std::string> refused = doc.SetField(object, slot, field.path, *writer.written)) {
            return field.label + ": " + *refused;
        }
        return {};
    });
}

std::string LevelEditor::Delete(const LevelObjectRef& object) {
    if (!object.part.empty()) {
        return "a part of a placed template goes with its placement: set it inactive instead";
    }
    if (object.path.empty()) {
        return "the level's root cannot be deleted";
    }
    const std::string name = NameOf(object);
    return Apply("delete " + name, [&](LevelDocument& doc) -> std::string {
        const JsonText* entry = doc.Entry(object.path);
        if (entry == nullptr) {
            return "no such object";
        }
        const std::set<std::string> ids = LevelDocument::IdsIn(*entry);
        doc.TakeChild(object.path);
        doc.ClearReferences(ids);
        selection.reset();
        return {};
    });
}

std::string LevelEditor::Duplicate(const LevelObjectRef& object) {
    if (!object.part.empty() || object.path.empty()) {
        return "only an object of the level's own can be copied";
    }
    const std::string name = NameOf(object);
    return Apply("copy " + name, [&](LevelDocument& doc) -> std::string {
        const JsonText* entry = doc.Entry(object.path);
        if (entry == nullptr) {
            return "no such object";
        }
        JsonText copy = *entry;
        doc.RenameIds(copy);
        const std::vector<std::size_t> parent(object.path.begin(), object.path.end() - 1);
        copy.Set("name", JsonText::String(doc.FreeName(parent, doc.NameOf(copy))), LevelDocument::ObjectKeys());
        const JsonText* position = copy.Find("position");
        std::vector<double> at{0, 0, 0};
        if (position != nullptr && position->IsArray() && position->Size() == 3) {
            for (std::size_t i = 0; i < 3; ++i) {
                at[i] = position->At(i).AsNumber().value_or(0);
            }
        }
        // Beside the original, a grid step or half a unit along X.
        at[0] += std::max(0.5, static_cast<double>(gridStep) * 2);
        copy.Set("position", JsonText::Numbers(at), LevelDocument::ObjectKeys());
        selection = LevelObjectRef{doc.AddChild(parent, std::move(copy), object.path.back() + 1), ""};
        return {};
    });
}

void LevelEditor::Drag(const LevelObjectRef& object, Vector2 ground) {
    SceneObject* live = Live(object);
    if (live == nullptr) {
        return;
    }
    const Engine::Scope use(Preview());
    const Vector2 at = Snap(ground);
    Transform& t = live->GetTransform();
    t.SetPosition(Vector3(at.x, t.Position().y, at.y));
}

// --- Play-test -----------------------------------------------------------------------------------------------------

std::string LevelEditor::StartPlayTest() {
    if (playing) {
        return {};
    }
    {
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        out << text;
    }
    GameSessionDef sessionDef;
    sessionDef.scene = def.scene;
    sessionDef.levels = {scratch};
    playing = std::make_unique<GameSession>(std::move(sessionDef), std::make_unique<LivePointerInput>());
    if (std::string problem = playing->Load(); !problem.empty()) {
        playing.reset();
        return problem;
    }
    playingTimeline = std::make_unique<AttemptTimeline>(*playing);
    playing->AttemptEnded.AddForever([this](const AttemptReport& report) { OnAttemptEnded(report); });
    return {};
}

void LevelEditor::StopPlayTest() {
    if (playing) {
        playing->End();
    }
    playingTimeline.reset();
    playing.reset();
    keptAttempt = 0;
}

void LevelEditor::OnAttemptEnded(const AttemptReport& report) {
    // Kept when it was decided (`PlayFrame`); its timeline ends with it.
    playingTimeline->Finish(report);
}

void LevelEditor::PlayFrame(float length) {
    if (!playing) {
        return;
    }
    playing->RunFrame(length);
    GameController* game = playing->Game();
    const PlayerController* player = playing->Player();
    if (game == nullptr || player == nullptr || !playing->AttemptDecided() || keptAttempt == playing->Attempt()) {
        return;
    }
    keptAttempt = playing->Attempt();
    Attempt attempt;
    attempt.report.attempt = playing->Attempt();
    attempt.report.level = playing->Level();
    attempt.report.outcome =
        game->State() == GameController::GameState::Win ? AttemptOutcome::Win : AttemptOutcome::Lose;
    attempt.report.gameTime = playing->GetEngine().time - playing->AttemptStart();
    if (const InputRecorder* recording = player->recorderData.Get()) {
        for (int i = 0; i < recording->LinesRecorded(); ++i) {
            attempt.report.steps.push_back({recording->Position(i), recording->Action(i)});
        }
    }
    attempt.timeline = playingTimeline->Current();
    lastAttempt = std::move(attempt);
}

std::vector<AttemptTimeline::Entry> LevelEditor::PlayTimeline() const {
    if (playing && playingTimeline && playing->Attempt() > 0 && !playing->AttemptDecided()) {
        return playingTimeline->Current();
    }
    return lastAttempt ? lastAttempt->timeline : std::vector<AttemptTimeline::Entry>{};
}

std::string LevelEditor::KeepAttempt(bool win) {
    if (def.tools == nullptr) {
        return "the recordings can be kept only with the program's tools";
    }
    const AttemptOutcome wanted = win ? AttemptOutcome::Win : AttemptOutcome::Lose;
    if (!lastAttempt || lastAttempt->report.outcome != wanted) {
        return win ? "no won attempt to keep: play the level to a win first"
                   : "no lost attempt to keep: play the level to a loss first";
    }
    if (Unsaved()) {
        if (std::string problem = Save(); !problem.empty()) {
            return problem;
        }
    }
    std::error_code ec;
    fs::create_directories(recordings, ec);
    const std::string stem = def.level.stem().string() + (win ? "_win" : "_lose");
    const fs::path pathFile = recordings / (stem + ".path.json");
    const std::string pathText =
        StrokePath::FileText(LevelAssetPath(), lastAttempt->report.steps, Preview().FixedDeltaTime());
    if (const std::optional<DurableWriteError> failure = WriteFileDurably(pathFile, pathText)) {
        return pathFile.string() + ": cannot write it (" + failure->Reason() + ")";
    }
    if (std::string problem = def.tools->RecordPath(pathFile); !problem.empty()) {
        return problem;
    }
    std::string kept = "kept " + pathFile.filename().string() + " and " + stem + ".json";
    if (win) {
        if (std::string problem = def.tools->WriteHashes(def.level, recordings); !problem.empty()) {
            return kept + ", but " + problem;
        }
        kept += " and " + def.level.stem().string() + "_win.hashes";
    }
    const LevelTools::Checked checked = def.tools->Check(def.level, recordings);
    return kept + "; powder check: " + (checked.passed ? "passed" : "not yet passed:\n" + checked.report);
}

LevelTools::Checked LevelEditor::Check() {
    if (def.tools == nullptr) {
        return {false, "checks need the program's tools"};
    }
    if (Unsaved()) {
        if (std::string problem = Save(); !problem.empty()) {
            return {false, problem};
        }
    }
    return def.tools->Check(def.level, recordings);
}

} // namespace powder
