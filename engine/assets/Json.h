#pragma once

#include "engine/core/DataError.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace powder {

/// A JSON value for code above the engine that writes or reads small JSON records (logs, reports) without
/// depending on a JSON library. Objects keep their members in the order they were added or read.
class JsonValue {
public:
    using Array = std::vector<JsonValue>;
    using Member = std::pair<std::string, JsonValue>;
    using Object = std::vector<Member>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value) : value(value) {}
    template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) JsonValue(I number)
        : value(static_cast<std::int64_t>(number)) {}
    JsonValue(double number) : value(number) {}
    JsonValue(std::string text) : value(std::move(text)) {}
    JsonValue(std::string_view text) : value(std::string(text)) {}
    JsonValue(const char* text) : value(std::string(text)) {}
    JsonValue(Array items) : value(std::move(items)) {}
    JsonValue(Object members) : value(std::move(members)) {}

    bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value); }
    bool IsBool() const { return std::holds_alternative<bool>(value); }
    bool IsNumber() const { return IsInteger() || std::holds_alternative<double>(value); }
    /// A number written without fraction or exponent that fits 64 bits.
    bool IsInteger() const { return std::holds_alternative<std::int64_t>(value); }
    bool IsString() const { return std::holds_alternative<std::string>(value); }
    bool IsArray() const { return std::holds_alternative<Array>(value); }
    bool IsObject() const { return std::holds_alternative<Object>(value); }

    /// The value when it is of the kind asked for, else nullopt or null.
    std::optional<bool> AsBool() const;
    std::optional<double> AsNumber() const;
    std::optional<std::int64_t> AsInteger() const;
    const std::string* AsString() const { return std::get_if<std::string>(&value); }
    const Array* AsArray() const { return std::get_if<Array>(&value); }
    const Object* AsObject() const { return std::get_if<Object>(&value); }

    /// The first member named `key` of an object; null when this is no object or has no such member.
    const JsonValue* Find(std::string_view key) const;
    /// The string member named `key`, or null.
    const std::string* FindString(std::string_view key) const;

    /// Compact text on one line (no newline inside: control characters in strings are escaped). A number that
    /// is not finite has no JSON form and is written as null.
    std::string Dump() const;

    /// Parses one JSON text. On failure returns nullopt and, when `error` is given, says what and where.
    static std::optional<JsonValue> Parse(std::string_view text, std::string* error = nullptr);
    /// Reads and parses a data file with the asset loader's limits and wording: a missing, unreadable, oversized,
    /// too deeply nested or broken file gives an error naming the file, the line and column and what was
    /// expected. Object members come in key order, and a key given twice is taken as the asset loader takes it.
    static Result<JsonValue> ReadFile(const std::filesystem::path& file);

    friend bool operator==(const JsonValue&, const JsonValue&) = default;

private:
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> value;
};

} // namespace powder
