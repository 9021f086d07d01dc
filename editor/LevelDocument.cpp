#include "editor/LevelDocument.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace powder {

namespace {

/// Ids of references: `{"ref": "id"}`.
std::optional<std::string> RefOf(const JsonText& value) {
    if (!value.IsObject() || value.Size() != 1 || value.Keys()[0] != "ref" || !value.At(0).IsString()) {
        return std::nullopt;
    }
    return value.At(0).AsString();
}

/// Whether `ref` names `id` or something inside the placement `id` names ("gate/leaf").
bool Names(const std::string& ref, const std::string& id) {
    return ref == id || (ref.size() > id.size() && ref.compare(0, id.size(), id) == 0 && ref[id.size()] == '/');
}

/// Calls `visit` for every object entry of the tree below `entry` (itself first), through `children`.
template <class Visit>
void EachEntry(JsonText& entry, Visit&& visit) {
    visit(entry);
    if (JsonText* children = entry.Find("children"); children != nullptr && children->IsArray()) {
        for (std::size_t i = 0; i < children->Size(); ++i) {
            EachEntry(children->At(i), visit);
        }
    }
}

/// Calls `visit` for every value of the tree, with the value's parent container and index in it.
template <class Visit>
void EachValue(JsonText& value, Visit&& visit) {
    for (std::size_t i = 0; i < value.Size(); ++i) {
        if (!visit(value, i)) {
            EachValue(value.At(i), visit);
        }
    }
}

/// The ids an entry gives itself and its components.
void OwnIds(const JsonText& entry, std::set<std::string>& ids) {
    if (const JsonText* id = entry.Find("id"); id != nullptr && id->IsString()) {
        ids.insert(id->AsString());
    }
    if (const JsonText* components = entry.Find("components"); components != nullptr && components->IsArray()) {
        for (std::size_t i = 0; i < components->Size(); ++i) {
            if (const JsonText* id = components->At(i).Find("id"); id != nullptr && id->IsString()) {
                ids.insert(id->AsString());
            }
        }
    }
}

Result<JsonText> ReadTemplate(const std::filesystem::path& file, const std::string& shown) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return DataError{shown, "", "no such file"};
    }
    std::stringstream text;
    text << in.rdbuf();
    return JsonText::Parse(text.str(), shown);
}

} // namespace

const std::vector<std::string>& LevelDocument::ObjectKeys() {
    static const std::vector<std::string> keys{
        "id",        "name",       "template", "active",          "layer",           "tag",
        "position",  "rotation",   "scale",    "hideInHierarchy", "keepAcrossLoads", "fields",
        "overrides", "components", "children"};
    return keys;
}

const std::vector<std::string>& LevelDocument::ComponentKeys() {
    static const std::vector<std::string> keys{"id", "type", "enabled", "fields"};
    return keys;
}

Result<LevelDocument> LevelDocument::Read(const std::string& text, const std::string& file,
                                          std::filesystem::path assetsRoot) {
    Result<JsonText> parsed = JsonText::Parse(text, file);
    if (!parsed) {
        return parsed.Error();
    }
    JsonText& document = parsed.Value();
    const JsonText* root = document.IsObject() ? document.Find("root") : nullptr;
    if (root == nullptr || !root->IsObject()) {
        return DataError{file, "/root", "expected a level: a template file with its root object"};
    }
    return LevelDocument(std::move(document), std::move(assetsRoot));
}

JsonText& LevelDocument::Root() {
    return *document.Find("root");
}

JsonText* LevelDocument::Entry(const std::vector<std::size_t>& path) {
    JsonText* at = &Root();
    for (const std::size_t index : path) {
        JsonText* children = at->Find("children");
        if (children == nullptr || !children->IsArray() || index >= children->Size()) {
            return nullptr;
        }
        at = &children->At(index);
    }
    return at;
}

std::vector<std::size_t> LevelDocument::AddChild(const std::vector<std::size_t>& parent, JsonText entry,
                                                 std::size_t index) {
    JsonText& owner = *Entry(parent);
    JsonText* children = owner.Find("children");
    if (children == nullptr) {
        children = &owner.Set("children", JsonText::Array(), ObjectKeys());
    }
    index = std::min(index, children->Size());
    children->Insert(index, std::move(entry));
    std::vector<std::size_t> path = parent;
    path.push_back(index);
    return path;
}

JsonText LevelDocument::TakeChild(const std::vector<std::size_t>& path) {
    std::vector<std::size_t> parent(path.begin(), path.end() - 1);
    JsonText& owner = *Entry(parent);
    JsonText& children = *owner.Find("children");
    JsonText taken = children.Take(path.back());
    if (children.Size() == 0) {
        owner.Remove("children");
    }
    return taken;
}

JsonText* LevelDocument::KeysOf(const LevelObjectRef& object, bool make) {
    JsonText* entry = Entry(object.path);
    if (entry == nullptr || object.part.empty()) {
        return entry;
    }
    JsonText* overrides = entry->Find("overrides");
    if (overrides == nullptr) {
        if (!make) {
            return nullptr;
        }
        overrides = &entry->Set("overrides", JsonText::Object(), ObjectKeys());
    }
    JsonText* part = overrides->Find(object.part);
    if (part == nullptr && make) {
        part = &overrides->Set(object.part, JsonText::Object());
    }
    return part;
}

void LevelDocument::SetPlacement(const LevelObjectRef& object, const std::string& key, JsonText value) {
    if (JsonText* keys = KeysOf(object, true)) {
        keys->Set(key, std::move(value), ObjectKeys());
    }
}

const JsonText* LevelDocument::Placement(const LevelObjectRef& object, const std::string& key) {
    const JsonText* keys = KeysOf(object, false);
    return keys == nullptr ? nullptr : keys->Find(key);
}

JsonText* LevelDocument::FieldsOf(const LevelObjectRef& object, const ComponentSlot& component, bool make) {
    JsonText* entry = Entry(object.path);
    if (entry == nullptr) {
        return nullptr;
    }
    const bool byType = !object.part.empty() || component.index < component.fromTemplate;
    if (byType) {
        JsonText* keys = KeysOf(object, make);
        if (keys == nullptr) {
            return nullptr;
        }
        JsonText* fields = keys->Find("fields");
        if (fields == nullptr) {
            if (!make) {
                return nullptr;
            }
            fields = &keys->Set("fields", JsonText::Object(), ObjectKeys());
        }
        JsonText* typed = fields->Find(component.type);
        if (typed == nullptr && make) {
            typed = &fields->Set(component.type, JsonText::Object());
        }
        return typed;
    }
    JsonText* components = entry->Find("components");
    const std::size_t index = component.index - component.fromTemplate;
    if (components == nullptr || !components->IsArray() || index >= components->Size()) {
        return nullptr;
    }
    JsonText& written = components->At(index);
    JsonText* fields = written.Find("fields");
    if (fields == nullptr && make) {
        fields = &written.Set("fields", JsonText::Object(), ComponentKeys());
    }
    return fields;
}

std::optional<std::string> LevelDocument::SetField(const LevelObjectRef& object, const ComponentSlot& component,
                                                   const FieldPath& field, JsonText value) {
    JsonText* at = FieldsOf(object, component, true);
    if (at == nullptr || field.empty()) {
        return "the file has no place for the fields of " + component.type + " here";
    }
    for (std::size_t i = 0; i + 1 < field.size(); ++i) {
        if (const std::string* name = std::get_if<std::string>(&field[i])) {
            JsonText* next = at->Find(*name);
            // A struct's fields are made as they are needed; a list must be there already.
            if (std::holds_alternative<std::string>(field[i + 1]) && (next == nullptr || !next->IsObject())) {
                next = &at->Set(*name, JsonText::Object());
            }
            if (next == nullptr) {
                return "the file does not hold this list at that length";
            }
            at = next;
        } else {
            const std::size_t index = std::get<std::size_t>(field[i]);
            if (!at->IsArray() || index >= at->Size()) {
                return "the file does not hold this list at that length";
            }
            at = &at->At(index);
        }
    }
    if (const std::string* name = std::get_if<std::string>(&field.back())) {
        at->Set(*name, std::move(value));
        return std::nullopt;
    }
    const std::size_t index = std::get<std::size_t>(field.back());
    if (!at->IsArray() || index >= at->Size()) {
        return "the file does not hold this list at that length";
    }
    at->At(index) = std::move(value);
    return std::nullopt;
}

const JsonText* LevelDocument::Field(const LevelObjectRef& object, const ComponentSlot& component,
                                     const FieldPath& field) {
    const JsonText* at = FieldsOf(object, component, false);
    for (const FieldStep& step : field) {
        if (at == nullptr) {
            return nullptr;
        }
        if (const std::string* name = std::get_if<std::string>(&step)) {
            at = at->IsObject() ? at->Find(*name) : nullptr;
        } else {
            const std::size_t index = std::get<std::size_t>(step);
            at = at->IsArray() && index < at->Size() ? &at->At(index) : nullptr;
        }
    }
    return at;
}

std::set<std::string> LevelDocument::Ids() {
    std::set<std::string> ids;
    EachEntry(Root(), [&](JsonText& entry) { OwnIds(entry, ids); });
    return ids;
}

std::set<std::string> LevelDocument::IdsIn(const JsonText& entry) {
    std::set<std::string> ids;
    EachEntry(const_cast<JsonText&>(entry), [&](JsonText& e) { OwnIds(e, ids); });
    return ids;
}

std::string LevelDocument::FreeId(const std::string& name) {
    std::string id;
    bool upper = false;
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            upper = !id.empty();
            continue;
        }
        id += static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                      : (id.empty() ? std::tolower(static_cast<unsigned char>(c)) : c));
        upper = false;
    }
    if (id.empty() || std::isdigit(static_cast<unsigned char>(id[0])) != 0) {
        id = "object" + id;
    }
    const std::set<std::string> taken = Ids();
    if (!taken.contains(id)) {
        return id;
    }
    for (int n = 2;; ++n) {
        const std::string numbered = id + std::to_string(n);
        if (!taken.contains(numbered)) {
            return numbered;
        }
    }
}

std::string LevelDocument::FreeName(const std::vector<std::size_t>& parent, const std::string& name) {
    std::set<std::string> names;
    if (const JsonText* owner = Entry(parent)) {
        if (const JsonText* children = owner->Find("children"); children != nullptr && children->IsArray()) {
            for (std::size_t i = 0; i < children->Size(); ++i) {
                names.insert(NameOf(children->At(i)));
            }
        }
    }
    if (!names.contains(name)) {
        return name;
    }
    for (int n = 2;; ++n) {
        const std::string numbered = name + " " + std::to_string(n);
        if (!names.contains(numbered)) {
            return numbered;
        }
    }
}

std::string LevelDocument::NameOf(const JsonText& entry) const {
    if (const JsonText* name = entry.Find("name")) {
        return name->AsString();
    }
    if (const JsonText* placed = entry.Find("template")) {
        Result<JsonText> read = ReadTemplate(assetsRoot / placed->AsString(), placed->AsString());
        if (read && read.Value().IsObject()) {
            if (const JsonText* root = read.Value().Find("root")) {
                return NameOf(*root);
            }
        }
    }
    return "SceneObject";
}

std::optional<std::string> LevelDocument::TemplateId(const std::string& templatePath, const std::string& part) const {
    Result<JsonText> read = ReadTemplate(assetsRoot / templatePath, templatePath);
    if (!read || !read.Value().IsObject() || read.Value().Find("root") == nullptr) {
        return std::nullopt;
    }
    return IdBelow(*read.Value().Find("root"), part);
}

std::optional<std::string> LevelDocument::IdBelow(const JsonText& entry, const std::string& part) const {
    const JsonText* id = entry.Find("id");
    if (part.empty()) {
        return id != nullptr && id->IsString() ? std::optional(id->AsString()) : std::nullopt;
    }
    // A placement's own template's objects come before its added children, as the loader builds them.
    if (const JsonText* placed = entry.Find("template"); placed != nullptr && id != nullptr) {
        if (std::optional<std::string> inner = TemplateId(placed->AsString(), part)) {
            return id->AsString() + "/" + *inner;
        }
    }
    const std::size_t slash = part.find('/');
    const std::string name = part.substr(0, slash);
    const std::string rest = slash == std::string::npos ? std::string() : part.substr(slash + 1);
    if (const JsonText* children = entry.Find("children"); children != nullptr && children->IsArray()) {
        for (std::size_t i = 0; i < children->Size(); ++i) {
            if (NameOf(children->At(i)) == name) {
                return IdBelow(children->At(i), rest);
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> LevelDocument::EnsureId(const LevelObjectRef& object) {
    JsonText* entry = Entry(object.path);
    if (entry == nullptr) {
        return std::nullopt;
    }
    if (!object.part.empty()) {
        const JsonText* placed = entry->Find("template");
        if (placed == nullptr) {
            return std::nullopt;
        }
        const std::optional<std::string> inner = TemplateId(placed->AsString(), object.part);
        if (!inner) {
            return std::nullopt;
        }
        const std::optional<std::string> outer = EnsureId(LevelObjectRef{object.path, ""});
        return *outer + "/" + *inner;
    }
    if (const JsonText* id = entry->Find("id"); id != nullptr && id->IsString()) {
        return id->AsString();
    }
    const JsonText* name = entry->Find("name");
    const std::string id = FreeId(name != nullptr ? name->AsString() : "object");
    entry->Set("id", JsonText::String(id), ObjectKeys());
    return id;
}

std::size_t LevelDocument::ClearReferences(const std::set<std::string>& ids) {
    std::size_t cleared = 0;
    EachValue(document, [&](JsonText& parent, std::size_t index) {
        const std::optional<std::string> ref = RefOf(parent.At(index));
        if (!ref) {
            return false;
        }
        for (const std::string& id : ids) {
            if (Names(*ref, id)) {
                parent.At(index) = JsonText();
                ++cleared;
                break;
            }
        }
        return true;
    });
    return cleared;
}

void LevelDocument::RenameIds(JsonText& copy) {
    std::map<std::string, std::string> renamed;
    std::set<std::string> taken = Ids();
    for (const std::string& id : IdsIn(copy)) {
        std::string fresh = id;
        for (int n = 2; taken.contains(fresh); ++n) {
            fresh = id + std::to_string(n);
        }
        taken.insert(fresh);
        renamed[id] = fresh;
    }
    EachEntry(copy, [&](JsonText& entry) {
        auto rename = [&](JsonText& owner) {
            if (JsonText* id = owner.Find("id"); id != nullptr && renamed.contains(id->AsString())) {
                owner.Set("id", JsonText::String(renamed[id->AsString()]));
            }
        };
        rename(entry);
        if (JsonText* components = entry.Find("components"); components != nullptr && components->IsArray()) {
            for (std::size_t i = 0; i < components->Size(); ++i) {
                rename(components->At(i));
            }
        }
    });
    EachValue(copy, [&](JsonText& parent, std::size_t index) {
        const std::optional<std::string> ref = RefOf(parent.At(index));
        if (!ref) {
            return false;
        }
        for (const auto& [old, fresh] : renamed) {
            if (Names(*ref, old)) {
                JsonText replaced = JsonText::Object();
                replaced.Set("ref", JsonText::String(fresh + ref->substr(old.size())));
                parent.At(index) = std::move(replaced);
                break;
            }
        }
        return true;
    });
}

} // namespace powder
