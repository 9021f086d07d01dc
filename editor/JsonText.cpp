#include "editor/JsonText.h"

#include "engine/core/CharConv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace powder {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// The text with `delta` spaces more (or fewer, down to none) after each of its line breaks.
std::string Shifted(const std::string& text, long delta) {
    if (delta == 0 || text.find('\n') == std::string::npos) {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] != '\n') {
            continue;
        }
        std::size_t spaces = 0;
        while (i + 1 + spaces < text.size() && text[i + 1 + spaces] == ' ') {
            ++spaces;
        }
        const long wanted = std::max(0L, static_cast<long>(spaces) + delta);
        out.append(static_cast<std::size_t>(wanted), ' ');
        i += spaces;
    }
    return out;
}

std::string Quoted(std::string_view value) {
    std::string out = "\"";
    for (const char c : value) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

/// The value of a string literal as written (with its quotes); the parser has checked it.
std::string Decoded(const std::string& literal) {
    std::string out;
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        const char c = literal[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        const char e = literal[++i];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'u': {
            unsigned code = static_cast<unsigned>(std::strtoul(literal.substr(i + 1, 4).c_str(), nullptr, 16));
            i += 4;
            if (code >= 0xD800 && code < 0xDC00 && i + 6 < literal.size() && literal[i + 1] == '\\') {
                const unsigned low = static_cast<unsigned>(std::strtoul(literal.substr(i + 3, 4).c_str(), nullptr, 16));
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 6;
            }
            AppendUtf8(out, code);
            break;
        }
        default:
            out += e;
        }
    }
    return out;
}

} // namespace

// --- Reading ---------------------------------------------------------------------------------------------------

class JsonText::Parser {
public:
    Parser(const std::string& text, const std::string& file) : text(text), file(file) {}

    JsonText Document() {
        const std::string before = Space();
        JsonText value = Value(0);
        value.after = Space();
        value.before = before;
        if (at < text.size()) {
            Fail("expected the end of the document after its value");
        }
        return value;
    }

    struct Failure {
        DataError error;
    };

private:
    [[noreturn]] void Fail(const std::string& expected) const {
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t i = 0; i < at && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw Failure{DataError{file, "line " + std::to_string(line) + ", column " + std::to_string(column), expected}};
    }

    std::size_t ColumnOf(std::size_t offset) const {
        const std::size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
        return lineStart == std::string::npos || offset == 0 ? offset : offset - lineStart - 1;
    }

    void SkipSpace() {
        while (at < text.size() && IsSpace(text[at])) {
            ++at;
        }
    }
    std::string Space() {
        const std::size_t from = at;
        SkipSpace();
        return text.substr(from, at - from);
    }

    JsonText Value(int depth) {
        if (depth > 256) {
            Fail("expected arrays and objects nested at most 256 deep");
        }
        if (at >= text.size()) {
            Fail("expected a value, found the end of the text");
        }
        const std::size_t start = at;
        JsonText value;
        const char c = text[at];
        if (c == '{') {
            value = Container(depth, true);
        } else if (c == '[') {
            value = Container(depth, false);
        } else if (c == '"') {
            value.kind = Kind::String;
            value.literal = StringLiteral();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            value.kind = Kind::Number;
            value.literal = NumberLiteral();
        } else if (text.compare(at, 4, "true") == 0 || text.compare(at, 5, "false") == 0) {
            value.kind = Kind::Bool;
            value.literal = text[at] == 't' ? "true" : "false";
            at += value.literal.size();
        } else if (text.compare(at, 4, "null") == 0) {
            value.kind = Kind::Null;
            value.literal = "null";
            at += 4;
        } else {
            Fail("expected a value: an object, an array, a string, a number, true, false or null");
        }
        value.source = text.substr(start, at - start);
        value.column = ColumnOf(start);
        value.edited = false;
        return value;
    }

    JsonText Container(int depth, bool object) {
        JsonText value;
        value.kind = object ? Kind::Object : Kind::Array;
        const char close = object ? '}' : ']';
        ++at;
        const std::string first = Space();
        if (at < text.size() && text[at] == close) {
            value.inner = first;
            ++at;
            return value;
        }
        std::string lead = first;
        while (true) {
            if (object) {
                if (at >= text.size() || text[at] != '"') {
                    Fail("expected a member's key, a string in double quotes");
                }
                const std::size_t keyStart = at;
                const std::string key = StringLiteral();
                SkipSpace();
                if (at >= text.size() || text[at] != ':') {
                    Fail("expected ':' after the member's key");
                }
                ++at;
                SkipSpace();
                value.keys.push_back(Decoded(key));
                value.keyTexts.push_back(text.substr(keyStart, at - keyStart));
            }
            value.leads.push_back(lead);
            value.autoLeads.push_back(false);
            value.items.push_back(Value(depth + 1));
            value.trails.push_back(Space());
            if (at >= text.size()) {
                Fail(std::string("expected ',' or '") + close + "'");
            }
            if (text[at] == close) {
                ++at;
                return value;
            }
            if (text[at] != ',') {
                Fail(std::string("expected ',' or '") + close + "'");
            }
            ++at;
            lead = Space();
        }
    }

    std::string StringLiteral() {
        const std::size_t start = at;
        ++at;
        while (at < text.size() && text[at] != '"') {
            const unsigned char c = static_cast<unsigned char>(text[at]);
            if (c < 0x20) {
                Fail("expected a string without raw control characters");
            }
            if (c == '\\') {
                ++at;
                if (at >= text.size()) {
                    break;
                }
                const char e = text[at];
                if (e == 'u') {
                    for (int i = 1; i <= 4; ++i) {
                        if (at + static_cast<std::size_t>(i) >= text.size() ||
                            std::isxdigit(static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)])) == 0) {
                            Fail("expected four hexadecimal digits after \\u");
                        }
                    }
                    at += 4;
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    Fail("expected a known escape in a string");
                }
            }
            ++at;
        }
        if (at >= text.size()) {
            Fail("expected the string's closing quote");
        }
        ++at;
        return text.substr(start, at - start);
    }

    std::string NumberLiteral() {
        const std::size_t start = at;
        auto digits = [&] {
            const std::size_t from = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                ++at;
            }
            return at > from;
        };
        if (text[at] == '-') {
            ++at;
        }
        if (at < text.size() && text[at] == '0') {
            ++at;
        } else if (!digits()) {
            Fail("expected a number");
        }
        if (at < text.size() && text[at] == '.') {
            ++at;
            if (!digits()) {
                Fail("expected digits after the decimal point");
            }
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
                ++at;
            }
            if (!digits()) {
                Fail("expected the exponent's digits");
            }
        }
        return text.substr(start, at - start);
    }

    const std::string& text;
    const std::string& file;
    std::size_t at = 0;
};

Result<JsonText> JsonText::Parse(const std::string& text, const std::string& file) {
    try {
        return Parser(text, file).Document();
    } catch (const Parser::Failure& failure) {
        return failure.error;
    }
}

// --- Writing ---------------------------------------------------------------------------------------------------

class JsonText::Printer {
public:
    std::string out;

    std::size_t Column() const {
        const std::size_t lineStart = out.rfind('\n');
        return lineStart == std::string::npos ? out.size() : out.size() - lineStart - 1;
    }

    void Print(const JsonText& value) {
        const std::size_t column = Column();
        if (!value.source.empty() && value.Clean()) {
            out += Shifted(value.source, static_cast<long>(column) - static_cast<long>(value.column));
            return;
        }
        if (value.kind != Kind::Array && value.kind != Kind::Object) {
            out += value.literal;
            return;
        }
        if (value.source.empty()) {
            Fresh(value);
            return;
        }
        Kept(value, column);
    }

    /// The value on one line, whatever its source looked like.
    static std::string Flat(const JsonText& value) {
        if (value.kind != Kind::Array && value.kind != Kind::Object) {
            return value.literal;
        }
        const bool object = value.kind == Kind::Object;
        std::string text = object ? "{" : "[";
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            text += i == 0 ? "" : ", ";
            if (object) {
                text += Quoted(value.keys[i]) + ": ";
            }
            text += Flat(value.items[i]);
        }
        return text + (object ? "}" : "]");
    }

private:
    bool Fits(std::size_t width) const { return Column() + width <= lineWidth; }

    /// A value made by edits: on one line when it fits, else broken one item a line (plain values of an array,
    /// and an object's members, packed while they fit), aligned one column in from the bracket.
    void Fresh(const JsonText& value) {
        const std::string flat = Flat(value);
        // One column is kept for the comma or bracket that follows.
        if (Fits(flat.size() + 1)) {
            out += flat;
            return;
        }
        const bool object = value.kind == Kind::Object;
        out += object ? "{" : "[";
        const std::size_t itemColumn = Column();
        bool previousFlat = true;
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            const JsonText& item = value.items[i];
            const bool plain = item.kind != Kind::Array && item.kind != Kind::Object;
            const std::string itemFlat = (object ? Quoted(value.keys[i]) + ": " : std::string()) + Flat(item);
            if (i > 0) {
                out += ",";
                const bool pack = (object || plain) && previousFlat;
                if (pack && Fits(1 + itemFlat.size() + 1)) {
                    out += " ";
                } else {
                    out += "\n" + std::string(itemColumn, ' ');
                }
            }
            const std::size_t before = out.size();
            if (object) {
                out += Quoted(value.keys[i]) + ": ";
            }
            Print(item);
            previousFlat = out.find('\n', before) == std::string::npos;
        }
        out += object ? "}" : "]";
    }

    /// A value read from text, edited inside: its own spacing kept, moved by how far it moved, with what an edit
    /// added laid out as its neighbours are.
    void Kept(const JsonText& value, std::size_t column) {
        const long delta = static_cast<long>(column) - static_cast<long>(value.column);
        const bool object = value.kind == Kind::Object;
        const std::size_t start = out.size();
        out += object ? "{" : "[";
        if (value.items.empty()) {
            out += Shifted(value.inner, delta);
            out += object ? "}" : "]";
            return;
        }
        // Broken: each item on a line of its own; packed: items follow one another on a line where they fit.
        bool broken = false;
        bool packed = false;
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            if (value.autoLeads[i]) {
                continue;
            }
            if (value.leads[i].find('\n') != std::string::npos) {
                broken = true;
            } else if (i > 0) {
                packed = true;
            }
        }
        const bool flatBefore = value.source.find('\n') == std::string::npos;
        std::size_t firstColumn = column + 1;
        for (std::size_t i = 0; i < value.items.size(); ++i) {
            if (i > 0) {
                out += ",";
            }
            if (value.autoLeads[i]) {
                const std::string itemFlat =
                    (object ? Quoted(value.keys[i]) + ": " : std::string()) + Flat(value.items[i]);
                if ((packed || !broken) && Fits(1 + itemFlat.size() + 1) && out.back() != '\n') {
                    out += i == 0 ? "" : " ";
                } else {
                    out += "\n" + std::string(firstColumn, ' ');
                }
            } else {
                out += Shifted(value.leads[i], delta);
            }
            if (i == 0) {
                firstColumn = Column();
            }
            if (object) {
                out += value.keyTexts[i].empty() ? Quoted(value.keys[i]) + ": " : value.keyTexts[i];
            }
            Print(value.items[i]);
            out += Shifted(value.trails[i], delta);
        }
        out += object ? "}" : "]";
        // A line that grew past the width by an edit is laid out afresh, as a value made by edits is.
        if (flatBefore && out.find('\n', start) == std::string::npos && Column() > lineWidth) {
            out.resize(start);
            Fresh(value);
        }
    }
};

bool JsonText::Clean() const {
    if (edited) {
        return false;
    }
    return std::all_of(items.begin(), items.end(), [](const JsonText& item) { return item.Clean(); });
}

std::string JsonText::PrintAt(std::size_t column) const {
    Printer printer;
    printer.out.assign(column, ' ');
    printer.Print(*this);
    return printer.out.substr(column);
}

std::string JsonText::Print() const {
    Printer printer;
    printer.out = before;
    printer.Print(*this);
    return printer.out + after;
}

// --- Making and editing -------------------------------------------------------------------------------------------

JsonText JsonText::Bool(bool value) {
    JsonText made;
    made.kind = Kind::Bool;
    made.literal = value ? "true" : "false";
    return made;
}

JsonText JsonText::Number(double value) {
    char text[64];
    const float single = static_cast<float>(value);
    std::to_chars_result written{};
    if (std::isfinite(single) && static_cast<double>(single) == value) {
        written = ToChars(text, text + sizeof text, single);
    } else if (std::isfinite(single) && std::abs(value - static_cast<double>(single)) <= std::abs(value) * 1e-7) {
        // A float's value widened: the shortest decimal of the float.
        written = ToChars(text, text + sizeof text, single);
    } else {
        written = ToChars(text, text + sizeof text, value);
    }
    std::string shown(text, written.ptr);
    if (shown == "-0") {
        shown = "0";
    }
    return NumberText(shown);
}

JsonText JsonText::NumberText(std::string text) {
    JsonText made;
    made.kind = Kind::Number;
    made.literal = std::move(text);
    return made;
}

JsonText JsonText::String(std::string_view value) {
    JsonText made;
    made.kind = Kind::String;
    made.literal = Quoted(value);
    return made;
}

JsonText JsonText::Array() {
    JsonText made;
    made.kind = Kind::Array;
    return made;
}

JsonText JsonText::Object() {
    JsonText made;
    made.kind = Kind::Object;
    return made;
}

JsonText JsonText::Numbers(const std::vector<double>& values) {
    JsonText made = Array();
    for (const double value : values) {
        made.Append(Number(value));
    }
    return made;
}

std::string JsonText::AsString() const {
    return kind == Kind::String ? Decoded(literal) : std::string();
}

std::optional<double> JsonText::AsNumber() const {
    if (kind != Kind::Number) {
        return std::nullopt;
    }
    return std::strtod(literal.c_str(), nullptr);
}

JsonText* JsonText::Find(std::string_view key) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) {
            return &items[i];
        }
    }
    return nullptr;
}

const JsonText* JsonText::Find(std::string_view key) const {
    return const_cast<JsonText*>(this)->Find(key);
}

JsonText& JsonText::Set(std::string_view key, JsonText value, const std::vector<std::string>& order) {
    if (JsonText* existing = Find(key)) {
        *existing = std::move(value);
        existing->Touch();
        return *existing;
    }
    std::size_t index = items.size();
    const auto rank = std::find(order.begin(), order.end(), key);
    if (rank != order.end()) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto other = std::find(order.begin(), order.end(), keys[i]);
            if (other != order.end() && other > rank) {
                index = i;
                break;
            }
        }
    }
    keys.insert(keys.begin() + static_cast<long>(index), std::string(key));
    keyTexts.insert(keyTexts.begin() + static_cast<long>(index), std::string());
    JsonText& kept = Insert(index, std::move(value));
    return kept;
}

JsonText& JsonText::Insert(std::size_t index, JsonText value) {
    index = std::min(index, items.size());
    value.Touch();
    const bool empty = items.empty();
    const bool last = index == items.size();
    std::string lead;
    bool autoLead = true;
    std::string trail;
    if (empty) {
        // The text that stood between the brackets goes before the closing one.
        trail = inner;
        inner.clear();
    } else if (last) {
        trail = trails.back();
        trails.back().clear();
    }
    if (!empty && index == 0) {
        // The new first item takes the place after the bracket; the old first one is laid out anew.
        lead = leads[0];
        autoLead = false;
        autoLeads[0] = true;
        leads[0].clear();
    }
    const auto at = static_cast<long>(index);
    items.insert(items.begin() + at, std::move(value));
    leads.insert(leads.begin() + at, lead);
    autoLeads.insert(autoLeads.begin() + at, autoLead);
    trails.insert(trails.begin() + at, trail);
    if (kind == Kind::Object && keyTexts.size() < items.size()) {
        keyTexts.insert(keyTexts.begin() + at, std::string());
        keys.insert(keys.begin() + at, std::string());
    }
    Touch();
    return items[index];
}

bool JsonText::Remove(std::string_view key) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) {
            Take(i);
            return true;
        }
    }
    return false;
}

JsonText JsonText::Take(std::size_t index) {
    JsonText taken = std::move(items[index]);
    const std::size_t count = items.size();
    if (count == 1) {
        inner.clear();
    } else if (index == count - 1) {
        trails[index - 1] = trails[index];
    } else if (index == 0) {
        leads[1] = leads[0];
        autoLeads[1] = autoLeads[0];
    }
    const auto at = static_cast<long>(index);
    items.erase(items.begin() + at);
    leads.erase(leads.begin() + at);
    autoLeads.erase(autoLeads.begin() + at);
    trails.erase(trails.begin() + at);
    if (!keys.empty()) {
        keys.erase(keys.begin() + at);
        keyTexts.erase(keyTexts.begin() + at);
    }
    Touch();
    return taken;
}

bool JsonText::SameValue(const JsonText& other) const {
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case Kind::Null:
        return true;
    case Kind::Bool:
        return literal == other.literal;
    case Kind::Number:
        return AsNumber() == other.AsNumber();
    case Kind::String:
        return AsString() == other.AsString();
    case Kind::Array:
        if (items.size() != other.items.size()) {
            return false;
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i].SameValue(other.items[i])) {
                return false;
            }
        }
        return true;
    case Kind::Object:
        if (items.size() != other.items.size()) {
            return false;
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            const JsonText* match = other.Find(keys[i]);
            if (match == nullptr || !items[i].SameValue(*match)) {
                return false;
            }
        }
        return true;
    }
    return false;
}

} // namespace powder
