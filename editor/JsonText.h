#pragma once

#include "engine/core/DataError.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace powder {

/// A JSON value that remembers how it was written. A document read from text and printed again without edits
/// gives the same text, byte for byte; after edits, every part not edited keeps its text (moved parts are
/// re-indented to their new column) and edited or new parts are written in the style of the bundled data files:
/// `{"key": value, ...}` on one line while it fits in 120 columns, else one member or element per line, aligned
/// one column after the opening bracket.
class JsonText {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    /// Null.
    JsonText() = default;
    static JsonText Bool(bool value);
    /// The shortest decimal that reads back as the same float (`0.1f` prints "0.1").
    static JsonText Number(double value);
    /// A number written exactly as given (a valid JSON number).
    static JsonText NumberText(std::string text);
    static JsonText String(std::string_view value);
    static JsonText Array();
    static JsonText Object();
    /// An array of numbers, each as `Number` prints it.
    static JsonText Numbers(const std::vector<double>& values);

    /// Reads a whole document; an error names `file`, the line and column and what was expected.
    static Result<JsonText> Parse(const std::string& text, const std::string& file);

    /// The document as text: what was read where nothing changed.
    std::string Print() const;
    /// The value's text as written starting at `column` of a line (its breaks aligned to that place).
    std::string PrintAt(std::size_t column) const;

    Kind GetKind() const { return kind; }
    bool IsNull() const { return kind == Kind::Null; }
    bool IsObject() const { return kind == Kind::Object; }
    bool IsArray() const { return kind == Kind::Array; }
    bool IsString() const { return kind == Kind::String; }
    bool IsNumber() const { return kind == Kind::Number; }
    bool IsBool() const { return kind == Kind::Bool; }

    /// A string's value, decoded; empty for other kinds.
    std::string AsString() const;
    /// A number's value; none for other kinds.
    std::optional<double> AsNumber() const;
    bool AsBool() const { return kind == Kind::Bool && literal == "true"; }

    /// Elements of an array or values of an object's members, in order.
    std::size_t Size() const { return items.size(); }
    JsonText& At(std::size_t index) { return items[index]; }
    const JsonText& At(std::size_t index) const { return items[index]; }
    /// An object's keys, in order.
    const std::vector<std::string>& Keys() const { return keys; }

    /// The member's value; null when there is none.
    JsonText* Find(std::string_view key);
    const JsonText* Find(std::string_view key) const;
    /// Sets a member, replacing its value in place or adding it before the first member whose key comes after it
    /// in `order` (at the end when none does, or when `key` is not in `order`). Returns the value as kept.
    JsonText& Set(std::string_view key, JsonText value, const std::vector<std::string>& order = {});
    /// Removes the member; false when there was none.
    bool Remove(std::string_view key);
    /// Inserts into an array at `index` (at the end when past it); returns the element as kept.
    JsonText& Insert(std::size_t index, JsonText value);
    JsonText& Append(JsonText value) { return Insert(items.size(), std::move(value)); }
    /// Takes an element out of an array and returns it (its own text kept, to be placed elsewhere).
    JsonText Take(std::size_t index);

    /// Whether two values are equal as JSON values (numbers by value, objects by their members in any order).
    bool SameValue(const JsonText& other) const;

    /// Columns a line of written data may use.
    static constexpr std::size_t lineWidth = 120;

private:
    class Parser;
    class Printer;

    /// Marks the value edited, so it is written from its parts.
    void Touch() { edited = true; }
    bool Clean() const;

    Kind kind = Kind::Null;
    /// Scalars: the literal as written (strings with their quotes).
    std::string literal = "null";
    /// Arrays' elements and objects' values.
    std::vector<JsonText> items;
    /// Objects: the decoded keys, and each key as written with what follows it up to the value (`"a": `).
    std::vector<std::string> keys;
    std::vector<std::string> keyTexts;
    /// The text before each item: after the opening bracket or after the comma before it. An item added by an
    /// edit has none and `autoLead` set: the printer chooses.
    std::vector<std::string> leads;
    std::vector<bool> autoLeads;
    /// The text after each item up to its comma (or the closing bracket for the last).
    std::vector<std::string> trails;
    /// An empty container's text between its brackets.
    std::string inner;
    /// A whole document's text before and after its value.
    std::string before;
    std::string after;
    /// What was read, and the column it began at; empty for a value made by an edit.
    std::string source;
    std::size_t column = 0;
    bool edited = true;
};

} // namespace powder
