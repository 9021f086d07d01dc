#pragma once

#include "editor/JsonText.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace powder {

/// Where an object of a level file is: the indices of its entry below the level's root object (the root itself
/// is the empty path), and, inside a placed template, the path of names of the object below the placement
/// ("Surface", "Leaf/Hinge"; empty for the entry itself).
struct LevelObjectRef {
    std::vector<std::size_t> path;
    std::string part;

    bool operator==(const LevelObjectRef&) const = default;
};

/// One step from a component's fields to the value edited: a field's name, or an index in a list.
using FieldStep = std::variant<std::string, std::size_t>;
using FieldPath = std::vector<FieldStep>;

/// Which component of an object an edit is for, and how the file reaches it.
struct ComponentSlot {
    /// Its index among the live object's components (the transform not counted).
    std::size_t index = 0;
    /// Its registered type name.
    std::string type;
    /// How many of the object's components its template gives it: 0 for an object written in the file, all of
    /// them for an object inside a placed template. Those are reached by type, the first of each type.
    std::size_t fromTemplate = 0;
};

/// A level file as its editor edits it: the document's text kept wherever nothing changed (see `JsonText`), and
/// the operations of a level's objects in terms of the file's keys (docs/data-files.md): children added, taken
/// out and moved, placement and fields set on an object written in the file or, through `fields` and
/// `overrides`, on an object of a placed template, ids given and references cleared.
class LevelDocument {
public:
    /// Reads the level's text; `assetsRoot` is where the templates it places are read from.
    static Result<LevelDocument> Read(const std::string& text, const std::string& file,
                                      std::filesystem::path assetsRoot);

    std::string Text() const { return document.Print(); }
    JsonText& Document() { return document; }
    /// The level's root object.
    JsonText& Root();

    /// The entry at `path`; null when there is none.
    JsonText* Entry(const std::vector<std::size_t>& path);
    /// Whether the entry places a template (`"template": ...`).
    static bool Placed(const JsonText& entry) { return entry.Find("template") != nullptr; }

    /// Adds `entry` to the children of the entry at `parent`, at `index` (the end by default); its path.
    std::vector<std::size_t> AddChild(const std::vector<std::size_t>& parent, JsonText entry,
                                      std::size_t index = static_cast<std::size_t>(-1));
    /// Takes the entry out; it keeps its text, to be added elsewhere.
    JsonText TakeChild(const std::vector<std::size_t>& path);

    /// Sets an object's `name`, `active`, `layer`, `tag`, `position`, `rotation` or `scale`: on its entry, or in
    /// its placement's `overrides` for an object inside a placed template.
    void SetPlacement(const LevelObjectRef& object, const std::string& key, JsonText value);
    /// What the file says of that key for the object; null when it leaves it to the template or the default.
    const JsonText* Placement(const LevelObjectRef& object, const std::string& key);

    /// Sets the value at `field` of one of the object's components. The steps before the last must be struct
    /// fields, or indices in a list the file already holds at that length; an error says otherwise.
    std::optional<std::string> SetField(const LevelObjectRef& object, const ComponentSlot& component,
                                        const FieldPath& field, JsonText value);
    /// What the file says at `field`; null when it says nothing there.
    const JsonText* Field(const LevelObjectRef& object, const ComponentSlot& component, const FieldPath& field);

    /// The id references use for the object, given to it when it has none: its own `id`, or for an object of a
    /// placed template "<placement's id>/<its id in the template>". None when the template gives that object
    /// no id, so nothing outside can name it.
    std::optional<std::string> EnsureId(const LevelObjectRef& object);
    /// The entry's name: its own, or its template's root's when it places one and names none.
    std::string NameOf(const JsonText& entry) const;
    /// Every id of the file, of objects and components alike.
    std::set<std::string> Ids();
    /// An id not used in the file, made from `name` ("East gate" gives "eastGate", then "eastGate2").
    std::string FreeId(const std::string& name);
    /// A name not used by the other children of `parent` ("Door", then "Door 2").
    std::string FreeName(const std::vector<std::size_t>& parent, const std::string& name);
    /// Points every reference to one of `ids`, or into a placement named by one, at nothing; how many it changed.
    std::size_t ClearReferences(const std::set<std::string>& ids);
    /// The ids of the entry and everything written below it.
    static std::set<std::string> IdsIn(const JsonText& entry);
    /// Gives the ids of a copied entry new ones not used in the file, and the references inside it that named
    /// them the new ids; references to anything outside it are kept.
    void RenameIds(JsonText& copy);

    /// The order keys are written in: an object's, a component's.
    static const std::vector<std::string>& ObjectKeys();
    static const std::vector<std::string>& ComponentKeys();

private:
    LevelDocument(JsonText document, std::filesystem::path assetsRoot)
        : document(std::move(document)), assetsRoot(std::move(assetsRoot)) {}

    /// The object holding the keys an edit of `object` goes to: its entry, or its part's overrides (made when
    /// `make`).
    JsonText* KeysOf(const LevelObjectRef& object, bool make);
    /// The fields object of the component (made when `make`); null when the file cannot reach it.
    JsonText* FieldsOf(const LevelObjectRef& object, const ComponentSlot& component, bool make);
    /// The id a template gives the object at a path of names below its root, through templates it places.
    std::optional<std::string> TemplateId(const std::string& templatePath, const std::string& part) const;
    std::optional<std::string> IdBelow(const JsonText& entry, const std::string& part) const;

    JsonText document;
    std::filesystem::path assetsRoot;
};

} // namespace powder
