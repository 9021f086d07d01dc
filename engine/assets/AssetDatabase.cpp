#include "engine/assets/AssetDatabase.h"

#include "engine/assets/JsonFile.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

namespace powder {

using Json = nlohmann::json;

namespace {

/// Thrown inside the loader only; the public calls turn it into a `DataError`.
struct LoadFailure {
    // The file the problem is in, which may be a referenced file rather than the one the caller
    // asked for.
    std::string file;
    // Slash-separated path to the offending value, such as "/root/components/0/fields/speed". It
    // is empty when the whole document is meant.
    std::string place;
    std::string expected;
};

// Ends a message with the JSON type that was met, so a string where an array belongs gives ",
// found string".
std::string Found(const Json& j) {
    return std::string(", found ") + j.type_name();
}

/// A number as a data file's author wrote it, cut short so a long one does not flood the message.
std::string Shown(const Json& j) {
    std::string text = j.dump();
    if (text.size() > 40) {
        text.resize(40);
        text += "...";
    }
    return text;
}

/// Text of a data file as a message shows it, in double quotes: control characters (a NUL among them) and quotes
/// escaped as JSON escapes them, and a long one cut short, so that what is printed is what the file says, never
/// raw bytes that a terminal acts on.
std::string Quoted(const std::string& text) {
    constexpr std::size_t limit = 80;
    std::string shown = "\"";
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            shown += escaped;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown + (text.size() > limit ? "...\"" : "\"");
}

/// A key of the file as a JSON pointer token in a message: its control characters escaped as in `Quoted`.
std::string Token(const std::string& key) {
    const std::string quoted = Quoted(key);
    return quoted.substr(1, quoted.size() - 2);
}

/// A bound as a message shows it: whole numbers without a fraction.
std::string Bound(double v) {
    // The size test comes before the cast, because converting a double beyond the range of long
    // long is undefined. A bound of 31 gives "31".
    if (std::fabs(v) < 1e15 && v == std::floor(v)) {
        return std::to_string(static_cast<long long>(v));
    }
    std::string text = std::to_string(v);
    // `to_string` writes six decimals, so 0.25 arrives as "0.250000" and leaves as "0.25".
    text.erase(text.find_last_not_of('0') + 1);
    return text;
}

/// The one spelling of an asset path ("./a//b.json" and "a/b.json" are the same file), or nothing for a path
/// that is not relative or leaves the assets folder.
std::optional<std::string> Normalised(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    // Works on the text alone, without asking the disk. Normalising gathers any remaining ".." at
    // the front, so testing the first part is enough: "a/../b.json" becomes "b.json", while
    // "a/../../b.json" becomes "../b.json" and is refused.
    const std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    if (p.empty() || p == "." || p.is_absolute() || p.has_root_name() || p.has_root_directory() || *p.begin() == "..") {
        return std::nullopt;
    }
    // The generic form uses forward slashes on each platform, so the keys in `files` do not depend
    // on the system's separator.
    return p.generic_string();
}

} // namespace

/// Builds the objects of one file and reads their fields. Objects are built first and fields read after, so
/// a reference may name an object that comes later in the file.
class DataFileLoader final : public FieldVisitor {
public:
    DataFileLoader(AssetDatabase& database, std::string file) : database(database), file(file), topFile(file) {}

    // Being [[noreturn]], it lets callers use a value straight after their check without a return
    // of their own. The exception must stay under a `Load` call, which is where it is caught.
    [[noreturn]] void Fail(const std::string& place, const std::string& expected) const {
        throw LoadFailure{file, place, expected};
    }

    /// `lookedFor`: a missing file's message says where it was looked for (for a file named relative to the
    /// current folder, whose name alone does not say).
    static Json Parse(const std::filesystem::path& fullPath, const std::string& file, const JsonFileLimits& limits,
                      bool lookedFor = false) {
        auto read = ReadJsonFile(fullPath, limits);
        if (auto* problem = std::get_if<JsonFileProblem>(&read)) {
            if (lookedFor && problem->kind == JsonFileProblem::Kind::Missing) {
                throw LoadFailure{file, problem->place, problem->expected + " (looked for " + Absolute(fullPath) + ")"};
            }
            throw LoadFailure{file, problem->place, problem->expected};
        }
        return std::move(std::get<Json>(read));
    }

    static std::string Absolute(const std::filesystem::path& path) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        return (error ? path : absolute.lexically_normal()).string();
    }

    // Callers run this before touching any other key, since the later lookups rely on the root
    // being an object.
    void CheckHeader(const Json& root, const char* kind) const {
        if (!root.is_object()) {
            Fail("", "expected an object at the top" + Found(root));
        }
        auto format = root.find("format");
        // Both ends of the range are the same number, so exactly one format version is accepted.
        if (format == root.end() ||
            !IntegerInRange(*format, AssetDatabase::formatVersion, AssetDatabase::formatVersion)) {
            Fail("/format", "expected format version " + std::to_string(AssetDatabase::formatVersion));
        }
        auto k = root.find("kind");
        if (k == root.end() || !k->is_string() || *k != kind) {
            Fail("/kind", std::string("expected \"") + kind + "\"");
        }
    }

    SceneObject& BuildObject(const Json& j, const std::string& place, Scene& scene, Transform* parent) {
        if (!j.is_object()) {
            Fail(place, "expected an object" + Found(j));
        }
        if (j.contains("template")) {
            return BuildInstance(j, place, scene, parent);
        }
        static const std::set<std::string> keys{
            "id",       "name",  "active",          "layer",           "tag",        "position",
            "rotation", "scale", "hideInHierarchy", "keepAcrossLoads", "components", "children"};
        CheckKeys(j, place, keys);
        SceneObject& object = scene.CreateObject(String(j, place, "name", "SceneObject"));
        if (parent == nullptr) {
            roots.push_back(&object);
        }
        built.push_back(&object);
        if (parent != nullptr) {
            object.GetTransform().SetParent(parent, false);
        }
        Remember(j, place, &object);
        object.SetTag("Untagged");
        ApplyPlacement(j, place, object);
        AddComponentsAndChildren(j, place, scene, object);
        // Set last: the children take the parent's state when they are linked.
        object.SetActive(Bool(j, place, "active", true));
        return object;
    }

    /// An object placed from a template file: built as if the template's root were written here, then the
    /// entry's own keys set on top of it (placement, `fields` of the root's components, `overrides` of the
    /// objects below it by their path of names) and its `components` and `children` added after the template's.
    /// Ids inside the template are its own; the level names them as "<instance id>/<id>".
    SceneObject& BuildInstance(const Json& j, const std::string& place, Scene& scene, Transform* parent) {
        static const std::set<std::string> keys{
            "template",  "id",         "name",    "active",          "layer",           "tag",
            "position",  "rotation",   "scale",   "hideInHierarchy", "keepAcrossLoads", "fields",
            "overrides", "components", "children"};
        CheckKeys(j, place, keys);
        const Json& written = j["template"];
        if (!written.is_string()) {
            Fail(place + "/template", "expected the path of a template file under the assets folder" + Found(written));
        }
        const std::optional<std::string> path = Normalised(written.get<std::string>());
        if (!path) {
            Fail(place + "/template",
                 "expected a relative path inside the assets folder, found \"" + written.get<std::string>() + "\"");
        }
        if (std::find(database.loading.begin(), database.loading.end(), *path) != database.loading.end()) {
            Fail(place + "/template", "expected no cycle of files placing each other, found \"" + *path + "\"");
        }
        // Kept for the whole load: the fields read at its end point into it.
        placedFiles.push_back(std::make_unique<Json>(Parse(database.root / *path, *path, database.limits)));
        const Json& root = *placedFiles.back();

        // The template's own ids and errors are its file's; its references are read with its ids.
        const std::string outerFile = file;
        const std::string outerSpace = space;
        file = *path;
        space = outerSpace +
                (j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>()
                                                         : "#" + std::to_string(++unnamedInstances)) +
                "/";
        // Off the stack again however the build ends, so that a failed load leaves the outer loads' stack whole.
        struct Placing {
            std::vector<std::string>& loading;
            ~Placing() { loading.pop_back(); }
        };
        SceneObject* made = nullptr;
        {
            database.loading.push_back(*path);
            const Placing placing{database.loading};
            CheckHeader(root, "template");
            if (!root.contains("root")) {
                Fail("/root", "expected the template's root object");
            }
            made = &BuildObject(root["root"], "/root", scene, parent);
        }
        SceneObject& object = *made;
        file = outerFile;
        space = outerSpace;

        Remember(j, place, &object);
        if (j.contains("name")) {
            object.SetName(String(j, place, "name", ""));
        }
        ApplyPlacement(j, place, object);
        if (j.contains("fields")) {
            OverrideFields(j["fields"], place + "/fields", object, *path);
        }
        if (j.contains("overrides")) {
            const Json& overrides = j["overrides"];
            if (!overrides.is_object()) {
                Fail(place + "/overrides", "expected an object of paths below the template's root" + Found(overrides));
            }
            for (auto it = overrides.begin(); it != overrides.end(); ++it) {
                const std::string at = place + "/overrides/" + it.key();
                SceneObject* part = FindPart(object, it.key());
                if (part == nullptr) {
                    Fail(at, "expected the path of names of an object below the root of " + *path);
                }
                const Json& keysOfPart = it.value();
                if (!keysOfPart.is_object()) {
                    Fail(at, "expected an object of the keys to set" + Found(keysOfPart));
                }
                CheckKeys(keysOfPart, at,
                          {"name", "active", "layer", "tag", "position", "rotation", "scale", "hideInHierarchy",
                           "keepAcrossLoads", "fields"});
                if (keysOfPart.contains("name")) {
                    part->SetName(String(keysOfPart, at, "name", ""));
                }
                ApplyPlacement(keysOfPart, at, *part);
                if (keysOfPart.contains("fields")) {
                    OverrideFields(keysOfPart["fields"], at + "/fields", *part, *path);
                }
                if (keysOfPart.contains("active")) {
                    part->SetActive(Bool(keysOfPart, at, "active", true));
                }
            }
        }
        AddComponentsAndChildren(j, place, scene, object);
        if (j.contains("active")) {
            object.SetActive(Bool(j, place, "active", true));
        }
        return object;
    }

    /// The keys an object shares with an object placed from a template: its layer, tag, flags and placement,
    /// each only when given.
    void ApplyPlacement(const Json& j, const std::string& place, SceneObject& object) {
        if (j.contains("layer")) {
            const Json& layer = j["layer"];
            if (!IntegerInRange(layer, 0, 31)) {
                Fail(place + "/layer", "expected a layer from 0 to 31");
            }
            object.SetLayer(layer.get<int>());
        }
        if (j.contains("tag")) {
            object.SetTag(String(j, place, "tag", "Untagged"));
        }
        if (j.contains("hideInHierarchy")) {
            object.hideInHierarchy = Bool(j, place, "hideInHierarchy", false);
        }
        if (j.contains("keepAcrossLoads")) {
            object.keepAcrossLoads = Bool(j, place, "keepAcrossLoads", false);
        }
        Transform& t = object.GetTransform();
        if (j.contains("position")) {
            Vector3 v;
            ReadValue(j["position"], place + "/position", v);
            t.SetLocalPosition(v);
        }
        if (j.contains("rotation")) {
            Quaternion q;
            ReadValue(j["rotation"], place + "/rotation", q);
            t.SetLocalRotation(q);
        }
        if (j.contains("scale")) {
            Vector3 v;
            ReadValue(j["scale"], place + "/scale", v);
            t.SetLocalScale(v);
        }
    }

    void AddComponentsAndChildren(const Json& j, const std::string& place, Scene& scene, SceneObject& object) {
        if (j.contains("components")) {
            const Json& list = j["components"];
            if (!list.is_array()) {
                Fail(place + "/components", "expected an array" + Found(list));
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                BuildComponent(list[i], place + "/components/" + std::to_string(i), object);
            }
        }
        if (j.contains("children")) {
            const Json& list = j["children"];
            if (!list.is_array()) {
                Fail(place + "/children", "expected an array" + Found(list));
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                BuildObject(list[i], place + "/children/" + std::to_string(i), scene, &object.GetTransform());
            }
        }
    }

    /// Queues `{"Type": {fields...}, ...}` to be read into the first component of each type on `object`, after
    /// the template's own fields, so that they win.
    void OverrideFields(const Json& j, const std::string& place, SceneObject& object, const std::string& from) {
        if (!j.is_object()) {
            Fail(place, "expected an object of component types and their fields" + Found(j));
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            Component* component = nullptr;
            for (const auto& c : object.Components()) {
                if (c->TypeName() == it.key()) {
                    component = c.get();
                    break;
                }
            }
            if (component == nullptr) {
                Fail(place + "/" + it.key(), "expected the type of a component that this object of " + from +
                                                 " carries, found \"" + it.key() + "\"");
            }
            pending.push_back(Pending{component, nullptr, &it.value(), place + "/" + it.key(), file, space});
        }
    }

    /// The object at a path of names below `root` ("Surface", "Arm/Hand"), each the first child of its name.
    static SceneObject* FindPart(SceneObject& root, const std::string& path) {
        SceneObject* at = &root;
        std::size_t start = 0;
        while (at != nullptr && start <= path.size()) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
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
        return at == &root ? nullptr : at;
    }

    void BuildComponent(const Json& j, const std::string& place, SceneObject& object) {
        if (!j.is_object()) {
            Fail(place, "expected an object" + Found(j));
        }
        static const std::set<std::string> keys{"id", "type", "enabled", "fields"};
        CheckKeys(j, place, keys);
        auto type = j.find("type");
        if (type == j.end() || !type->is_string()) {
            Fail(place + "/type", "expected the name of a component type");
        }
        Component* component = object.AddComponent(type->get<std::string>());
        if (component == nullptr) {
            Fail(place + "/type", "expected a registered component type, found " + Quoted(type->get<std::string>()));
        }
        if (auto* behaviour = dynamic_cast<Behaviour*>(component)) {
            behaviour->SetEnabled(Bool(j, place, "enabled", true));
        }
        Remember(j, place, component);
        placeOf[component] = place;
        if (j.contains("fields")) {
            pending.push_back(Pending{component, nullptr, &j["fields"], place + "/fields", file, space});
        }
    }

    /// Reads the fields of everything built so far.
    void ReadPendingFields() {
        for (const Pending& p : pending) {
            file = p.file;
            space = p.space;
            if (p.component != nullptr) {
                ReadFields(*p.fields, p.place, [&](FieldVisitor& v) { p.component->Fields(v); });
            } else {
                ReadFields(*p.fields, p.place, [&](FieldVisitor& v) { p.asset->Fields(v); });
            }
        }
        pending.clear();
        file = topFile;
        space.clear();
    }

    void QueueAssetFields(SettingsAsset& asset, const Json& fields, const std::string& place) {
        pending.push_back(Pending{nullptr, &asset, &fields, place, file, space});
    }

    /// Refuses templates whose copies copy them again: once the file's fields are read, each component that
    /// copies a template by itself (`Component::CopiedTemplates`) leads to what the components of that template
    /// copy in turn, and so on; a template met again on the way would be copied without end.
    void CheckCopies() {
        std::unordered_map<const SceneObject*, bool> finished;
        for (const SceneObject* object : built) {
            for (const auto& component : object->Components()) {
                for (const Component::CopiedTemplate& copied : component->CopiedTemplates()) {
                    std::vector<const SceneObject*> chain;
                    if (CopiesAgain(copied.root, finished, chain)) {
                        std::string how = "a copy of \"" + chain.front()->Name() + "\"";
                        for (std::size_t i = 1; i + 1 < chain.size(); ++i) {
                            how += " copies \"" + chain[i]->Name() + "\", which";
                        }
                        Fail(placeOf[component.get()] + "/fields/" + copied.field,
                             "expected a template whose copies do not copy it again: " + how + " copies \"" +
                                 chain.back()->Name() + "\" again, without end");
                    }
                }
            }
        }
    }

    /// Undoes a failed load: the objects built go without a trace.
    void DiscardBuilt() {
        // Covers this loader's own objects. Templates finished by nested loads are in the
        // transaction list instead and are removed by `Rollback`.
        for (SceneObject* root : roots) {
            database.Host().DestroyImmediate(*root);
        }
        roots.clear();
        built.clear();
    }

    // The parentless objects in file order. `DiscardBuilt` destroys them after a failure, and
    // `LoadScene` returns them as its result.
    std::vector<SceneObject*> roots;

    // --- FieldVisitor --------------------------------------------------------------------------------------

    void Visit(const char* name, bool& v) override { Read(name, v); }
    void Visit(const char* name, int& v) override { Read(name, v); }
    void Visit(const char* name, float& v) override { Read(name, v); }
    void Visit(const char* name, std::string& v) override { Read(name, v); }
    void Visit(const char* name, Vector2& v) override { Read(name, v); }
    void Visit(const char* name, Vector2Int& v) override { Read(name, v); }
    void Visit(const char* name, Vector3& v) override { Read(name, v); }
    void Visit(const char* name, Quaternion& v) override { Read(name, v); }
    void Visit(const char* name, Color& v) override { Read(name, v); }
    void Visit(const char* name, AnimationCurve& v) override { Read(name, v); }
    void Visit(const char* name, Gradient& v) override { Read(name, v); }
    void Visit(const char* name, EnumField& v) override {
        if (const Json* j = Lookup(name)) {
            // The unsigned test catches numbers too large for long long. For example,
            // 18446744073709551615 converts to -1, which passes the first two comparisons, but as
            // an unsigned value it is above INT_MAX and is refused.
            if (!j->is_number_integer() || j->get<long long>() < INT_MIN || j->get<long long>() > INT_MAX ||
                (j->is_number_unsigned() && j->get<unsigned long long>() > INT_MAX)) {
                Fail(Place(name), "expected an integer (the enumeration's value)" + Found(*j));
            }
            const std::optional<Limits> limits = DeclaredLimits();
            // Declared limits take the place of the enumeration's own range rather than narrowing
            // it.
            const long long min = limits ? static_cast<long long>(limits->min) : v.Min();
            const long long max = limits ? static_cast<long long>(limits->max) : v.Max();
            if (!IntegerInRange(*j, min, max)) {
                Fail(Place(name), "expected an enumeration value from " + std::to_string(min) + " to " +
                                      std::to_string(max) + ", found " + Shown(*j));
            }
            v.Set(j->get<long long>());
        }
    }
    void Visit(const char* name, RefField& v) override {
        if (const Json* j = Lookup(name)) {
            ReadRef(*j, Place(name), v);
        }
    }
    void Visit(const char* name, ArrayField& v) override {
        const Json* j = Lookup(name);
        if (j == nullptr) {
            return;
        }
        const std::optional<Limits> limits = DeclaredLimits();
        if (!j->is_array()) {
            Fail(Place(name), "expected an array" + Found(*j));
        }
        const std::string place = Place(name);
        // For a list the declared limits bound its length, not its entries. Without them, 0 to
        // `maxListLength` entries are accepted.
        const double min = limits ? limits->min : 0;
        const double max = limits ? limits->max : static_cast<double>(AssetDatabase::maxListLength);
        if (static_cast<double>(j->size()) < min || static_cast<double>(j->size()) > max) {
            Fail(place, "expected a list of " + Bound(min) + " to " + Bound(max) + " entries, found " +
                            std::to_string(j->size()));
        }
        // `frame` is overwritten for each element, so it is put back afterwards for the fields
        // that follow the list. No restoring is needed when a read fails, because the loader is
        // then abandoned.
        Frame saved = frame;
        // Resized before the loop because `VisitElement` is given an index into the list. The
        // length has been checked by then, so an oversized list is refused before anything is
        // allocated for it.
        v.Resize(j->size());
        for (std::size_t i = 0; i < j->size(); ++i) {
            // An element has no field name: it visits with an empty one, which `Lookup` and
            // `Place` answer from this frame. The third entry of "/fields/waves" thus reports as
            // "/fields/waves/2".
            frame = Frame{nullptr, &(*j)[i], place + "/" + std::to_string(i), nullptr};
            v.VisitElement(*this, i);
        }
        frame = saved;
    }
    void Visit(const char* name, StructField& v) override {
        const Json* j = Lookup(name);
        if (j == nullptr) {
            return;
        }
        // Opens a new object frame, which works the same for a named field and for an array
        // element, so structs and lists can nest in each other.
        ReadFields(*j, Place(name), [&](FieldVisitor& visitor) { v.VisitFields(visitor); });
    }

private:
    struct Pending {
        Component* component;
        SettingsAsset* asset;
        const Json* fields;
        std::string place;
        /// The file the fields are written in and the space of ids their references are read in.
        std::string file;
        std::string space;
    };
    /// Where the visitor reads: the fields of an object, or one array element (`element`).
    struct Frame {
        const Json* object = nullptr;
        const Json* element = nullptr;
        std::string place;
        // Names found so far in `object`, pointing at a local set in `ReadFields`. Null while an
        // array element is being read.
        std::set<std::string>* seen = nullptr;
    };

    template <class Declare>
    void ReadFields(const Json& fields, const std::string& place, Declare declare) {
        if (!fields.is_object()) {
            Fail(place, "expected an object of fields" + Found(fields));
        }
        std::set<std::string> seen;
        Frame saved = frame;
        frame = Frame{&fields, nullptr, place, &seen};
        declare(*this);
        frame = saved;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (!seen.contains(it.key())) {
                Fail(place + "/" + Token(it.key()), "expected a known field name");
            }
        }
    }

    // Finds the JSON value for a field, or null when the file does not give one, in which case
    // callers leave the field as it is. An empty name means the current array element. Finding a
    // named value also marks it as seen for the check in `ReadFields`.
    const Json* Lookup(const char* name) {
        if (name[0] == 0) {
            return frame.element;
        }
        if (frame.object == nullptr) {
            return nullptr;
        }
        auto it = frame.object->find(name);
        if (it == frame.object->end()) {
            return nullptr;
        }
        if (frame.seen != nullptr) {
            frame.seen->insert(name);
        }
        return &*it;
    }
    std::string Place(const char* name) const { return name[0] == 0 ? frame.place : frame.place + "/" + name; }

    template <class T>
    void Read(const char* name, T& value) {
        const std::optional<Limits> limits = DeclaredLimits();
        if (const Json* j = Lookup(name)) {
            const std::string place = Place(name);
            if constexpr (std::is_same_v<T, int>) {
                value = Integer(*j, place, limits);
            } else if constexpr (std::is_same_v<T, float>) {
                value = Number(*j, place, limits);
            } else if constexpr (std::is_same_v<T, Vector2Int>) {
                if (!j->is_array() || j->size() != 2) {
                    Fail(place, "expected [x, y] of integers");
                }
                // One at a time, so the first bad component is the one reported.
                const int x = Integer((*j)[0], place + "/0", limits);
                const int y = Integer((*j)[1], place + "/1", limits);
                value = Vector2Int(x, y);
            } else if constexpr (std::is_same_v<T, Vector2>) {
                if (!j->is_array() || j->size() != 2) {
                    Fail(place, "expected [x, y]" + (j->is_array() ? std::string() : Found(*j)));
                }
                const float x = Number((*j)[0], place + "/0", limits);
                const float y = Number((*j)[1], place + "/1", limits);
                value = Vector2(x, y);
            } else {
                ReadValue(*j, place, value);
            }
        }
    }

    /// An int within the declared bounds, or within an int's range.
    int Integer(const Json& j, const std::string& place, const std::optional<Limits>& limits) const {
        if (!j.is_number_integer()) {
            Fail(place, "expected an integer" + Found(j));
        }
        // Without declared limits the range is that of an int, so the cast at the end keeps the
        // value. 3000000000 is refused here instead of wrapping.
        const long long min = limits ? static_cast<long long>(limits->min) : INT_MIN;
        const long long max = limits ? static_cast<long long>(limits->max) : INT_MAX;
        if (!IntegerInRange(j, min, max)) {
            Fail(place, "expected an integer from " + std::to_string(min) + " to " + std::to_string(max) + ", found " +
                            Shown(j));
        }
        return static_cast<int>(j.get<long long>());
    }

    /// A finite float, within the declared bounds if there are any.
    float Number(const Json& j, const std::string& place, const std::optional<Limits>& limits = std::nullopt) const {
        if (!j.is_number()) {
            Fail(place, "expected a number" + Found(j));
        }
        const double v = j.get<double>();
        // JSON numbers are read as doubles, so 1e39 is finite here yet beyond a float's largest
        // value of about 3.4e38. It must be refused before the cast, which could not represent it.
        if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) {
            Fail(place, "expected a number within a float's range, found " + Shown(j));
        }
        if (limits && (v < limits->min || v > limits->max)) {
            Fail(place,
                 "expected a number from " + Bound(limits->min) + " to " + Bound(limits->max) + ", found " + Shown(j));
        }
        return static_cast<float>(v);
    }
    // Fills `out` from an array of `minCount` to `maxCount` numbers. `out` needs room for
    // `maxCount`. Entries the file does not give are left untouched, so callers with optional ones
    // set their defaults beforehand.
    void Numbers(const Json& j, const std::string& place, std::size_t minCount, std::size_t maxCount, float* out,
                 const char* what) const {
        if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
            Fail(place, std::string("expected ") + what + (j.is_array() ? "" : Found(j)));
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            out[i] = Number(j[i], place + "/" + std::to_string(i));
        }
    }

    void ReadValue(const Json& j, const std::string& place, bool& v) const {
        if (!j.is_boolean()) {
            Fail(place, "expected true or false" + Found(j));
        }
        v = j.get<bool>();
    }
    void ReadValue(const Json& j, const std::string& place, std::string& v) const {
        if (!j.is_string()) {
            Fail(place, "expected a string" + Found(j));
        }
        v = j.get<std::string>();
    }
    void ReadValue(const Json& j, const std::string& place, Vector2& v) const {
        float n[2];
        Numbers(j, place, 2, 2, n, "[x, y]");
        v = Vector2(n[0], n[1]);
    }
    void ReadValue(const Json& j, const std::string& place, Vector3& v) const {
        float n[3];
        Numbers(j, place, 3, 3, n, "[x, y, z]");
        v = Vector3(n[0], n[1], n[2]);
    }
    void ReadValue(const Json& j, const std::string& place, Quaternion& v) const {
        float n[4];
        Numbers(j, place, 3, 4, n, "Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
        // The count decides the meaning: three numbers are angles, four are a quaternion. With
        // three, `n[3]` was not written, so it is read in the second branch alone. The quaternion
        // is normalised, so the file need not give unit length.
        v = j.size() == 3 ? Quaternion::Euler(n[0], n[1], n[2]) : Quaternion(n[0], n[1], n[2], n[3]).normalized();
    }
    void ReadValue(const Json& j, const std::string& place, Color& v) const {
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            // The length and digits are checked first because `std::stoi` would throw its own
            // exception type on bad text, and `Load` turns only `LoadFailure` into an error
            // result.
            const bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                             std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(c) != 0; });
            if (!hex) {
                Fail(place, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            }
            auto byte = [&s](std::size_t at) {
                return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
            };
            // Each pair of digits starts after the '#', at 1, 3, 5 and 7. "#FF8000" gives 1,
            // 128/255 (about 0.502) and 0, with alpha 1 because there is no fourth pair.
            v = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
            return;
        }
        // Alpha starts at 1, so a three-number colour is opaque.
        float n[4] = {0, 0, 0, 1};
        Numbers(j, place, 3, 4, n, "a colour [r, g, b] or [r, g, b, a]");
        v = Color(n[0], n[1], n[2], n[3]);
    }
    void ReadValue(const Json& j, const std::string& place, AnimationCurve& v) const {
        if (!j.is_array()) {
            Fail(place, "expected an array of keys [time, value] or [time, value, inTangent, outTangent]" + Found(j));
        }
        std::vector<Keyframe> keys;
        for (std::size_t i = 0; i < j.size(); ++i) {
            float n[4] = {0, 0, 0, 0};
            const std::string at = place + "/" + std::to_string(i);
            // Three numbers need their own refusal, since the 2 to 4 range below would accept an
            // incoming tangent without an outgoing one. With two numbers, both tangents stay 0.
            if (j[i].is_array() && j[i].size() == 3) {
                Fail(at, "expected [time, value] or [time, value, inTangent, outTangent]");
            }
            Numbers(j[i], at, 2, 4, n, "[time, value] or [time, value, inTangent, outTangent]");
            keys.push_back(Keyframe{n[0], n[1], n[2], n[3]});
        }
        v = AnimationCurve(std::move(keys));
    }
    void ReadValue(const Json& j, const std::string& place, Gradient& v) const {
        if (!j.is_object()) {
            Fail(place, "expected a gradient {\"mode\", \"colors\", \"alphas\"}" + Found(j));
        }
        CheckKeys(j, place, {"mode", "colors", "alphas"});
        // Reading starts from a default gradient, not from the field's current value. A file that
        // gives just a mode therefore also resets the keys to the defaults. `v` is replaced at the
        // very end, so a failure leaves it unchanged.
        Gradient g;
        if (j.contains("mode")) {
            const Json& mode = j["mode"];
            // A mode that is not a string equals neither name and ends in the same error.
            if (mode == "Blend") {
                g.mode = Gradient::Mode::Blend;
            } else if (mode == "Fixed") {
                g.mode = Gradient::Mode::Fixed;
            } else {
                Fail(place + "/mode", "expected \"Blend\" or \"Fixed\"");
            }
        }
        std::vector<GradientColorKey> colors;
        std::vector<GradientAlphaKey> alphas;
        if (j.contains("colors")) {
            const Json& list = j["colors"];
            if (!list.is_array()) {
                Fail(place + "/colors", "expected an array of [time, r, g, b]");
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                float n[4];
                Numbers(list[i], place + "/colors/" + std::to_string(i), 4, 4, n, "[time, r, g, b]");
                // The file puts the time first and the key type puts it last. [0.5, 1, 0, 0]
                // becomes red at time 0.5.
                colors.push_back(GradientColorKey{Color(n[1], n[2], n[3]), n[0]});
            }
        }
        if (j.contains("alphas")) {
            const Json& list = j["alphas"];
            if (!list.is_array()) {
                Fail(place + "/alphas", "expected an array of [time, alpha]");
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                float n[2];
                Numbers(list[i], place + "/alphas/" + std::to_string(i), 2, 2, n, "[time, alpha]");
                alphas.push_back(GradientAlphaKey{n[1], n[0]});
            }
        }
        // `SetKeys` takes both lists together, so a missing or empty one is filled from the
        // default gradient. If both are missing or empty, the default keys stay as they are.
        if (!colors.empty() || !alphas.empty()) {
            if (colors.empty()) {
                colors = g.colorKeys();
            }
            if (alphas.empty()) {
                alphas = g.alphaKeys();
            }
            g.SetKeys(std::move(colors), std::move(alphas));
        }
        v = std::move(g);
    }

    void ReadRef(const Json& j, const std::string& place, RefField& ref) {
        if (j.is_null()) {
            ref.Set(nullptr);
            return;
        }
        const std::string wanted = ComponentRegistry::NameOf(ref.TargetType());
        if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
            auto it = ids.find(space + j["ref"].get<std::string>());
            if (it == ids.end()) {
                Fail(place + "/ref", "expected the id of an object or component in this file, found " +
                                         Quoted(j["ref"].get<std::string>()));
            }
            Point(it->second, place, ref, wanted);
            return;
        }
        if (j.is_object() && j.size() == 1 && j.contains("asset") && j["asset"].is_string()) {
            Object* target = LoadReferenced(j["asset"].get<std::string>(), place + "/asset");
            Point(target, place, ref, wanted);
            return;
        }
        Fail(place, "expected null, {\"ref\": id} or {\"asset\": path}" + Found(j));
    }

    // Tries the target itself first. If the field refuses it and it is a scene object, such as a
    // template's root, the field may still take something from that object through
    // `SetFromSceneObject`.
    void Point(Object* target, const std::string& place, RefField& ref, const std::string& wanted) const {
        if (ref.Set(target)) {
            return;
        }
        if (auto* object = dynamic_cast<SceneObject*>(target); object != nullptr && ref.SetFromSceneObject(*object)) {
            return;
        }
        Fail(place, "expected a reference to " + wanted);
    }

    Object* LoadReferenced(const std::string& path, const std::string& place);

    void Remember(const Json& j, const std::string& place, Object* object) {
        auto id = j.find("id");
        if (id == j.end()) {
            return;
        }
        if (!id->is_string()) {
            Fail(place + "/id", "expected a string" + Found(*id));
        }
        if (!ids.emplace(space + id->get<std::string>(), object).second) {
            Fail(place + "/id", "expected an id not used before in this file, found " + Quoted(id->get<std::string>()));
        }
    }

    void CheckKeys(const Json& j, const std::string& place, const std::set<std::string>& keys) const {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!keys.contains(it.key())) {
                Fail(place + "/" + Token(it.key()), "expected one of the known keys");
            }
        }
    }
    std::string String(const Json& j, const std::string& place, const char* key, const char* fallback) const {
        auto it = j.find(key);
        if (it == j.end()) {
            return fallback;
        }
        if (!it->is_string()) {
            Fail(place + "/" + key, "expected a string" + Found(*it));
        }
        return it->get<std::string>();
    }
    bool Bool(const Json& j, const std::string& place, const char* key, bool fallback) const {
        auto it = j.find(key);
        if (it == j.end()) {
            return fallback;
        }
        if (!it->is_boolean()) {
            Fail(place + "/" + key, "expected true or false" + Found(*it));
        }
        return it->get<bool>();
    }

    /// Whether copying `root` leads back to copying a template on `chain` (which then ends with it). `finished`
    /// holds the templates already followed: false while on the chain, true once known to end.
    static bool CopiesAgain(const SceneObject* root, std::unordered_map<const SceneObject*, bool>& finished,
                            std::vector<const SceneObject*>& chain) {
        if (const auto known = finished.find(root); known != finished.end()) {
            if (!known->second) {
                chain.push_back(root);
                return true;
            }
            return false;
        }
        finished[root] = false;
        chain.push_back(root);
        std::vector<const SceneObject*> inside{root};
        while (!inside.empty()) {
            const SceneObject* object = inside.back();
            inside.pop_back();
            for (const auto& component : object->Components()) {
                for (const Component::CopiedTemplate& copied : component->CopiedTemplates()) {
                    if (CopiesAgain(copied.root, finished, chain)) {
                        return true;
                    }
                }
            }
            for (const Transform* child : object->GetTransform().Children()) {
                inside.push_back(&child->GetSceneObject());
            }
        }
        chain.pop_back();
        finished[root] = true;
        return false;
    }

    AssetDatabase& database;
    /// The file being read: the loaded one, or a template it places.
    std::string file;
    const std::string topFile;
    /// Ids of a placed template are kept apart from the file's own: "<instance id>/" before them.
    std::string space;
    int unnamedInstances = 0;
    std::vector<std::unique_ptr<Json>> placedFiles;
    std::unordered_map<const Component*, std::string> placeOf;
    // Ids of this file. Another file has another loader, so equal ids in two files do not clash.
    std::unordered_map<std::string, Object*> ids;
    std::vector<SceneObject*> built;
    std::vector<Pending> pending;
    Frame frame;
};

AssetDatabase::AssetDatabase(SceneHost& engine, std::filesystem::path root) : engine(engine), root(std::move(root)) {}

AssetDatabase::~AssetDatabase() = default;

Object* DataFileLoader::LoadReferenced(const std::string& written, const std::string& place) {
    const std::optional<std::string> normal = Normalised(written);
    if (!normal) {
        Fail(place, "expected a relative path inside the assets folder, found " + Quoted(written));
    }
    const std::string& path = *normal;
    if (std::find(database.loading.begin(), database.loading.end(), path) != database.loading.end()) {
        Fail(place, "expected no cycle of files referring to each other, found " + Quoted(path));
    }
    if (auto it = database.files.find(path); it != database.files.end()) {
        if (it->second.templateRoot != nullptr) {
            return it->second.templateRoot;
        }
        return it->second.asset.get();
    }
    // A file that is not there is this file's mistake, named at the reference; one that is there but broken is
    // its own file's, named in it.
    auto read = ReadJsonFile(database.root / path, database.limits);
    if (const auto* problem = std::get_if<JsonFileProblem>(&read)) {
        if (problem->kind != JsonFileProblem::Kind::Invalid) {
            Fail(place, "expected an asset file that can be read, found " + Quoted(path) + ": " + problem->expected +
                            " (looked for " + Absolute(database.root / path) + ")");
        }
        throw LoadFailure{path, problem->place, problem->expected};
    }
    const Json root = std::move(std::get<Json>(read));
    const auto kind = root.is_object() ? root.find("kind") : root.end();
    if (kind != root.end() && kind->is_string() && *kind == "template") {
        Result<SceneObject*> loaded = database.LoadTemplate(path);
        if (!loaded) {
            const DataError& e = loaded.Error();
            throw LoadFailure{e.file, e.place, e.expected};
        }
        return loaded.Value();
    }
    Result<SettingsAsset*> loaded = database.LoadAsset(path);
    if (!loaded) {
        const DataError& e = loaded.Error();
        throw LoadFailure{e.file, e.place, e.expected};
    }
    return loaded.Value();
}

// Takes back the files that were completed during a failed load. A template's objects live in a
// scene, so they are destroyed explicitly, while a settings asset is owned by its entry and goes
// with it.
void AssetDatabase::Rollback(const std::vector<std::string>& added) {
    for (const std::string& path : added) {
        auto it = files.find(path);
        if (it != files.end() && it->second.templateRoot != nullptr) {
            engine.DestroyImmediate(*it->second.templateRoot);
        }
        files.erase(path);
    }
}

template <class T, class Build>
Result<T> AssetDatabase::Load(const std::string& path, Build build, const std::filesystem::path& outside) {
    // What a load makes is the engine's, whichever is active.
    const EngineContext::Scope scope(engine);
    // The outermost load owns the list of what the whole load adds, so that a failure anywhere takes all of it back.
    std::vector<std::string> added;
    const bool top = transaction == nullptr;
    if (top) {
        transaction = &added;
    }
    loading.push_back(path);
    DataFileLoader loader(*this, path);
    try {
        const bool relative = !outside.empty() && outside.is_relative();
        T value =
            build(loader, DataFileLoader::Parse(outside.empty() ? this->root / path : outside, path, limits, relative));
        loading.pop_back();
        if (top) {
            transaction = nullptr;
        }
        return value;
    } catch (const LoadFailure& failure) {
        loader.DiscardBuilt();
        loading.pop_back();
        if (!top) {
            throw;
        }
        Rollback(added);
        transaction = nullptr;
        return DataError{failure.file, failure.place, failure.expected};
    }
}

Result<SceneObject*> AssetDatabase::LoadTemplate(const std::string& written) {
    const std::optional<std::string> normal = Normalised(written);
    if (!normal) {
        return DataError{written, "", "expected a relative path inside the assets folder"};
    }
    const std::string& path = *normal;
    if (auto it = files.find(path); it != files.end() && it->second.templateRoot != nullptr) {
        return it->second.templateRoot;
    }
    return Load<SceneObject*>(path, [&](DataFileLoader& loader, const Json& root) {
        loader.CheckHeader(root, "template");
        if (!root.contains("root")) {
            loader.Fail("/root", "expected the template's root object");
        }
        SceneObject& object = loader.BuildObject(root["root"], "/root", engine.Templates(), nullptr);
        loader.ReadPendingFields();
        loader.CheckCopies();
        files[path].templateRoot = &object;
        transaction->push_back(path);
        return &object;
    });
}

namespace {

/// Builds the settings asset a parsed file describes and reads its fields.
std::unique_ptr<SettingsAsset> BuildAsset(DataFileLoader& loader, const Json& root, const std::string& name) {
    loader.CheckHeader(root, "asset");
    auto type = root.find("type");
    if (type == root.end() || !type->is_string()) {
        loader.Fail("/type", "expected the name of a settings asset type");
    }
    ComponentRegistry::AssetFactory factory = ComponentRegistry::FindAsset(type->get<std::string>());
    if (factory == nullptr) {
        loader.Fail("/type", "expected a registered settings asset type, found " + Quoted(type->get<std::string>()));
    }
    std::unique_ptr<SettingsAsset> asset = factory();
    asset->SetName(name);
    static const Json empty = Json::object();
    loader.QueueAssetFields(*asset, root.contains("fields") ? root["fields"] : empty, "/fields");
    loader.ReadPendingFields();
    if (std::optional<FieldProblem> problem = asset->CheckFields()) {
        loader.Fail("/fields" + problem->place, problem->expected);
    }
    return asset;
}

} // namespace

Result<SceneObject*> AssetDatabase::LoadTemplateFile(const std::filesystem::path& file) {
    // Kept under a key no relative asset path can take, so it never stands for a bundled file.
    const std::string key = "file:" + std::filesystem::absolute(file).lexically_normal().string();
    if (auto it = files.find(key); it != files.end() && it->second.templateRoot != nullptr) {
        return it->second.templateRoot;
    }
    Result<SceneObject*> loaded = Load<SceneObject*>(
        file.string(),
        [&](DataFileLoader& loader, const Json& root) {
            loader.CheckHeader(root, "template");
            if (!root.contains("root")) {
                loader.Fail("/root", "expected the template's root object");
            }
            SceneObject& object = loader.BuildObject(root["root"], "/root", engine.Templates(), nullptr);
            loader.ReadPendingFields();
            loader.CheckCopies();
            files[key].templateRoot = &object;
            transaction->push_back(key);
            return &object;
        },
        file);
    return loaded;
}

std::filesystem::path AssetDatabase::PathOf(const Object& loaded) const {
    static constexpr std::string_view outside = "file:";
    for (const auto& [key, entry] : files) {
        if (entry.templateRoot == &loaded || entry.asset.get() == &loaded) {
            return key.starts_with(outside) ? std::filesystem::path(key.substr(outside.size()))
                                            : std::filesystem::path(key);
        }
    }
    return {};
}

std::string AssetDatabase::NameOf(const std::filesystem::path& file) const {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error).lexically_normal();
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    const std::filesystem::path folder = std::filesystem::weakly_canonical(root, error);
    if (!error) {
        const std::filesystem::path relative = canonical.lexically_relative(folder);
        if (!relative.empty() && *relative.begin() != ".." && relative != ".") {
            return relative.generic_string();
        }
    }
    return absolute.string();
}

std::string AssetDatabase::FileOf(const SceneObject& templateRoot) const {
    static constexpr std::string_view outside = "file:";
    for (const auto& [key, loaded] : files) {
        if (loaded.templateRoot == &templateRoot) {
            return key.starts_with(outside) ? NameOf(key.substr(outside.size())) : key;
        }
    }
    return {};
}

// The database keeps ownership, and the caller receives a plain pointer to the stored asset. The
// asset is named after the file without folder or extension, so "ui/theme.json" becomes "theme".
Result<SettingsAsset*> AssetDatabase::LoadAsset(const std::string& written) {
    const std::optional<std::string> normal = Normalised(written);
    if (!normal) {
        return DataError{written, "", "expected a relative path inside the assets folder"};
    }
    const std::string& path = *normal;
    if (auto it = files.find(path); it != files.end() && it->second.asset) {
        return it->second.asset.get();
    }
    return Load<SettingsAsset*>(path, [&](DataFileLoader& loader, const Json& root) {
        std::unique_ptr<SettingsAsset> asset = BuildAsset(loader, root, std::filesystem::path(path).stem().string());
        SettingsAsset* raw = asset.get();
        files[path].asset = std::move(asset);
        transaction->push_back(path);
        return raw;
    });
}

// Reads the file anew on each call and gives the asset to the caller without storing it in
// `files`. Assets and templates it refers to are stored there as usual.
Result<std::unique_ptr<SettingsAsset>> AssetDatabase::ReadAssetFile(const std::filesystem::path& file) {
    return Load<std::unique_ptr<SettingsAsset>>(
        file.string(),
        [&](DataFileLoader& loader, const Json& root) { return BuildAsset(loader, root, file.stem().string()); }, file);
}

Result<std::vector<SceneObject*>> AssetDatabase::LoadScene(const std::string& written) {
    const std::optional<std::string> normal = Normalised(written);
    if (!normal) {
        return DataError{written, "", "expected a relative path inside the assets folder"};
    }
    const std::string& path = *normal;
    // Built in a held scene first: only a whole, valid file reaches the running one.
    Scene staging(false);
    Result<std::vector<SceneObject*>> built =
        Load<std::vector<SceneObject*>>(path, [&](DataFileLoader& loader, const Json& root) {
            loader.CheckHeader(root, "scene");
            auto objects = root.find("objects");
            if (objects == root.end() || !objects->is_array()) {
                loader.Fail("/objects", "expected an array of objects");
            }
            for (std::size_t i = 0; i < objects->size(); ++i) {
                loader.BuildObject((*objects)[i], "/objects/" + std::to_string(i), staging, nullptr);
            }
            loader.ReadPendingFields();
            loader.CheckCopies();
            return loader.roots;
        });
    if (!built) {
        return built.Error();
    }
    return engine.InstantiateTrees(std::vector<const SceneObject*>(built->begin(), built->end()));
}

} // namespace powder
