#include "engine/assets/Json.h"

#include "engine/assets/JsonFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <string>

namespace powder {

namespace {

using Ordered = nlohmann::ordered_json;

Ordered ToLibrary(const JsonValue& value) {
    if (auto b = value.AsBool()) {
        return *b;
    }
    // Asked before AsNumber, which accepts integers too and would turn 3 into 3.0.
    if (auto i = value.AsInteger()) {
        return *i;
    }
    if (auto n = value.AsNumber()) {
        return std::isfinite(*n) ? Ordered(*n) : Ordered(nullptr);
    }
    if (const std::string* s = value.AsString()) {
        return *s;
    }
    if (const JsonValue::Array* items = value.AsArray()) {
        Ordered out = Ordered::array();
        for (const JsonValue& item : *items) {
            out.push_back(ToLibrary(item));
        }
        return out;
    }
    if (const JsonValue::Object* members = value.AsObject()) {
        Ordered out = Ordered::object();
        for (const auto& [key, member] : *members) {
            // A key held twice is written once, at its first position with its last value.
            out[key] = ToLibrary(member);
        }
        return out;
    }
    return nullptr;
}

// Deeper nesting is refused: conversion recurses, and no record we read is anywhere near this deep.
constexpr int maxDepth = 64;

// Carries no data: it only unwinds the recursion to Parse or ReadFile, which word the error.
struct TooDeep {};

// A template because Parse passes the library's ordered type and ReadFile its plain one. Members
// are taken in the library's order: as written for the first, sorted by key for the second.
template <class Library>
JsonValue FromLibrary(const Library& json, int depth) {
    // The root has depth 0, so a value inside 64 containers still passes and one inside 65 is
    // refused.
    if (depth > maxDepth) {
        throw TooDeep{};
    }
    switch (json.type()) {
    case Library::value_t::boolean:
        return json.template get<bool>();
    case Library::value_t::number_integer:
        return json.template get<std::int64_t>();
    // The library reads a whole number without a minus sign as unsigned, so 5 arrives here and
    // becomes a signed integer. 9223372036854775807 is the last to do so; 9223372036854775808
    // becomes a double, and AsInteger then gives nothing for it.
    case Library::value_t::number_unsigned: {
        const auto u = json.template get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(INT64_MAX)) {
            return static_cast<std::int64_t>(u);
        }
        return static_cast<double>(u);
    }
    case Library::value_t::number_float:
        return json.template get<double>();
    case Library::value_t::string:
        return json.template get<std::string>();
    case Library::value_t::array: {
        JsonValue::Array items;
        for (const auto& item : json) {
            items.push_back(FromLibrary(item, depth + 1));
        }
        return items;
    }
    case Library::value_t::object: {
        JsonValue::Object members;
        for (auto it = json.begin(); it != json.end(); ++it) {
            members.emplace_back(it.key(), FromLibrary(it.value(), depth + 1));
        }
        return members;
    }
    // Null itself, and the library's kinds that JSON text cannot produce.
    default:
        return nullptr;
    }
}

} // namespace

std::optional<bool> JsonValue::AsBool() const {
    if (const bool* b = std::get_if<bool>(&value)) {
        return *b;
    }
    return std::nullopt;
}

// Integers are widened, which rounds beyond 2^53: 9007199254740993 comes back as 9007199254740992.
// AsInteger gives such values exactly.
std::optional<double> JsonValue::AsNumber() const {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return static_cast<double>(*i);
    }
    if (const double* d = std::get_if<double>(&value)) {
        return *d;
    }
    return std::nullopt;
}

// Goes by the stored kind, not the value: 3.0 is held as a double and gives nothing.
std::optional<std::int64_t> JsonValue::AsInteger() const {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return *i;
    }
    return std::nullopt;
}

// Searches from the front, so the cost grows with the member count. The pointer leads into this
// value and lasts only while the object is neither changed nor destroyed.
const JsonValue* JsonValue::Find(std::string_view key) const {
    if (const Object* members = AsObject()) {
        for (const auto& [name, member] : *members) {
            if (name == key) {
                return &member;
            }
        }
    }
    return nullptr;
}

// A missing member and one of another kind both give null.
const std::string* JsonValue::FindString(std::string_view key) const {
    const JsonValue* member = Find(key);
    return member != nullptr ? member->AsString() : nullptr;
}

std::string JsonValue::Dump() const {
    // Invalid UTF-8 in a string is replaced rather than thrown on: a record is always written whole.
    return ToLibrary(*this).dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

std::optional<JsonValue> JsonValue::Parse(std::string_view text, std::string* error) {
    try {
        return FromLibrary(Ordered::parse(text.begin(), text.end()), 0);
    } catch (const Ordered::parse_error& e) {
        if (error != nullptr) {
            *error = "not valid JSON at byte " + std::to_string(e.byte);
        }
    } catch (const Ordered::out_of_range&) {
        // The library refuses a number no double can hold ("1e400") with this rather than a parse error.
        if (error != nullptr) {
            *error = "not valid JSON: a number beyond a double's range";
        }
    } catch (const TooDeep&) {
        if (error != nullptr) {
            *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        }
    }
    return std::nullopt;
}

Result<JsonValue> JsonValue::ReadFile(const std::filesystem::path& file) {
    auto read = ReadJsonFile(file);
    if (auto* problem = std::get_if<JsonFileProblem>(&read)) {
        if (problem->kind == JsonFileProblem::Kind::Missing && file.is_relative()) {
            // A bare name alone does not say which folder it was looked for in.
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(file, error).lexically_normal();
            return DataError{file.string(), problem->place,
                             problem->expected + " (looked for " + (error ? file : absolute).string() + ")"};
        }
        return DataError{file.string(), problem->place, problem->expected};
    }
    try {
        return FromLibrary(std::get<nlohmann::json>(read), 0);
    } catch (const TooDeep&) {
        return DataError{file.string(), "",
                         "expected arrays and objects nested at most " + std::to_string(maxDepth) + " deep"};
    }
}

} // namespace powder
