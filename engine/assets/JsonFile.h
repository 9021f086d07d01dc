#pragma once

#include "engine/assets/FileLimits.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace powder {

/// Why a file gave no JSON document, in the user's words: where (empty, or "line L, column C") and what.
struct JsonFileProblem {
    enum class Kind {
        /// There is no such file.
        Missing,
        /// It is there but cannot be read: a folder, a device, no permission, a read error.
        Unreadable,
        /// It was read but is no JSON document this reader takes: too large, too deep, broken.
        Invalid,
    };
    std::string place;
    std::string expected;
    Kind kind = Kind::Invalid;
};

/// Reads and parses the file at path. Never throws for any content: a missing, unreadable, oversized, too
/// deeply nested or broken file gives a problem instead ("no such file", "is a folder", "permission denied",
/// "broken JSON ..." at line and column). Numbers beyond a double's range are problems too.
std::variant<nlohmann::json, JsonFileProblem> ReadJsonFile(const std::filesystem::path& path,
                                                           const JsonFileLimits& limits = {});

/// Parses text as ReadJsonFile does a file's contents.
std::variant<nlohmann::json, JsonFileProblem> ParseJsonText(const std::string& text, const JsonFileLimits& limits = {});

/// "line L, column C" of the byte at offset in text (both counted from 1).
std::string LineAndColumn(const std::string& text, std::size_t offset);

/// Whether a JSON integer fits in [min, max], whichever of the library's signed or unsigned forms holds it.
bool IntegerInRange(const nlohmann::json& value, long long min, long long max);

} // namespace powder
