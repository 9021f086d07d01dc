#include "engine/assets/JsonFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace powder {

using Json = nlohmann::json;

namespace {

/// The system's reason, starting lower case so that it reads inside a sentence ("permission denied").
std::string Reason(int error) {
    std::string text = std::error_code(error, std::generic_category()).message();
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

/// The offset of the first bracket that opens a level deeper than maxDepth, or npos. Strings are skipped, so
/// brackets inside them do not count; broken text is left for the parser to report.
std::size_t TooDeep(const std::string& text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                return i;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string::npos;
}

/// A JSON pointer token: "~" and "/" escaped as "~0" and "~1".
std::string PointerToken(const std::string& key) {
    std::string token;
    for (const char c : key) {
        if (c == '~') {
            token += "~0";
        } else if (c == '/') {
            token += "~1";
        } else {
            token += c;
        }
    }
    return token;
}

/// Builds the document and keeps the first error with its position instead of throwing it. A key given twice
/// in one object is an error too: the library would keep the last silently, and a level that says "position"
/// twice means one of them by mistake. Building the document here (rather than through the library's own
/// builder) finds a repeated key in the lookup that placing it needs anyway.
class Sax {
public:
    explicit Sax(Json& result) : root(result) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(Json::number_integer_t v) { return Put(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(v); }
    bool string(Json::string_t& v) { return Put(std::move(v)); }
    bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Begin(Json::object()); }
    bool key(Json::string_t& v) {
        Container& object = open.back();
        auto [member, added] = object.value->get_ref<Json::object_t&>().emplace(std::move(v), nullptr);
        if (!added) {
            repeated = Pointer() + "/" + PointerToken(member->first);
            return false;
        }
        object.key = &member->first;
        slot = &member->second;
        return true;
    }
    bool end_object() { return End(); }
    bool start_array(std::size_t) { return Begin(Json::array()); }
    bool end_array() { return End(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) {
        failed = true;
        offset = position;
        lastToken = token;
        outOfRange = dynamic_cast<const Json::out_of_range*>(&error) != nullptr;
        message = error.what();
        return false;
    }

    bool failed = false;
    bool outOfRange = false;
    std::size_t offset = 0;
    std::string lastToken;
    std::string message;
    /// Where a key came a second time in its object, as a JSON pointer.
    std::optional<std::string> repeated;

private:
    /// An object or array being filled, and where in it the member being read goes.
    struct Container {
        Json* value = nullptr;
        /// In an object, the key being read; in an array, how many elements came so far.
        const std::string* key = nullptr;
        std::size_t count = 0;
    };

    /// Places a value: the document itself, the next element of the open array, or the member whose key came.
    Json* Place(Json&& value) {
        if (open.empty()) {
            root = std::move(value);
            return &root;
        }
        Container& parent = open.back();
        if (parent.value->is_array()) {
            ++parent.count;
            parent.value->get_ref<Json::array_t&>().push_back(std::move(value));
            return &parent.value->get_ref<Json::array_t&>().back();
        }
        *slot = std::move(value);
        return slot;
    }
    template <class T>
    bool Put(T&& value) {
        Place(Json(std::forward<T>(value)));
        return true;
    }
    bool Begin(Json&& container) {
        // An open container is not moved while it is filled: its parent takes nothing else until it closes.
        open.push_back({Place(std::move(container))});
        return true;
    }
    bool End() {
        open.pop_back();
        return true;
    }

    std::string Pointer() const {
        std::string pointer;
        for (std::size_t i = 0; i + 1 < open.size(); ++i) {
            pointer +=
                "/" + (open[i].value->is_array() ? std::to_string(open[i].count - 1) : PointerToken(*open[i].key));
        }
        return pointer;
    }

    Json& root;
    std::vector<Container> open;
    Json* slot = nullptr;
};

/// The library's message without its "[json.exception...] " and "parse error at line L, column C: " prefixes,
/// which the place already says.
std::string Detail(std::string message) {
    if (message.starts_with("[json.exception.")) {
        if (const auto end = message.find("] "); end != std::string::npos) {
            message.erase(0, end + 2);
        }
    }
    if (message.starts_with("parse error")) {
        if (const auto end = message.find(": "); end != std::string::npos) {
            message.erase(0, end + 2);
        }
    }
    return message;
}

} // namespace

std::string LineAndColumn(const std::string& text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool IntegerInRange(const Json& value, long long min, long long max) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<Json::number_unsigned_t>();
        return max >= 0 && v <= static_cast<unsigned long long>(max) &&
               (min <= 0 || v >= static_cast<unsigned long long>(min));
    }
    if (value.is_number_integer()) {
        const auto v = value.get<Json::number_integer_t>();
        return v >= min && v <= max;
    }
    return false;
}

std::variant<Json, JsonFileProblem> ParseJsonText(const std::string& text, const JsonFileLimits& limits) {
    if (const std::size_t at = TooDeep(text, limits.maxDepth); at != std::string::npos) {
        return JsonFileProblem{LineAndColumn(text, at), "expected arrays and objects nested at most " +
                                                            std::to_string(limits.maxDepth) + " deep"};
    }
    Json result;
    Sax sax(result);
    Json::sax_parse(text, &sax, Json::input_format_t::json, true, false);
    if (sax.repeated) {
        return JsonFileProblem{*sax.repeated, "expected each key once in an object, found this one again"};
    }
    if (!sax.failed) {
        return result;
    }
    // The library gives how many bytes it had read; its own message names the line and column where it stopped.
    const std::size_t read = std::min(sax.offset, text.size());
    if (sax.outOfRange) {
        // The token is the number just read: shown at its start.
        std::size_t at = read;
        if (at >= sax.lastToken.size() &&
            text.compare(at - sax.lastToken.size(), sax.lastToken.size(), sax.lastToken) == 0) {
            at -= sax.lastToken.size();
        }
        return JsonFileProblem{LineAndColumn(text, at),
                               "expected a number within a double's range, found " + sax.lastToken.substr(0, 40)};
    }
    std::string place = LineAndColumn(text, read > 0 ? read - 1 : 0);
    if (const auto start = sax.message.find("line "); start != std::string::npos) {
        if (const auto end = sax.message.find(": ", start); end != std::string::npos) {
            place = sax.message.substr(start, end - start);
        }
    }
    return JsonFileProblem{place, "broken JSON: " + Detail(sax.message)};
}

std::variant<Json, JsonFileProblem> ReadJsonFile(const std::filesystem::path& path, const JsonFileLimits& limits) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOENT) {
            return JsonFileProblem{"", "no such file", JsonFileProblem::Kind::Missing};
        }
        return JsonFileProblem{"", Reason(error), JsonFileProblem::Kind::Unreadable};
    }
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        return JsonFileProblem{"", Reason(errno), JsonFileProblem::Kind::Unreadable};
    }
    if (S_ISDIR(info.st_mode)) {
        return JsonFileProblem{"", "is a folder, expected a file", JsonFileProblem::Kind::Unreadable};
    }
    if (!S_ISREG(info.st_mode)) {
        return JsonFileProblem{"", "is not a regular file", JsonFileProblem::Kind::Unreadable};
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > limits.maxBytes) {
        return JsonFileProblem{"", "is " + std::to_string(size) + " bytes, expected at most " +
                                       std::to_string(limits.maxBytes)};
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (true) {
        if (done == text.size()) {
            // The file may have grown since it was measured; read on up to the limit.
            if (text.size() >= limits.maxBytes) {
                char extra;
                const ssize_t more = ::read(descriptor, &extra, 1);
                if (more > 0) {
                    return JsonFileProblem{"", "is more than " + std::to_string(limits.maxBytes) +
                                                   " bytes, expected at most " + std::to_string(limits.maxBytes)};
                }
                break;
            }
            text.resize(std::min<std::uintmax_t>(limits.maxBytes, text.size() * 2 + 4096));
        }
        const ssize_t got = ::read(descriptor, text.data() + done, text.size() - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return JsonFileProblem{"", "cannot be read: " + Reason(errno), JsonFileProblem::Kind::Unreadable};
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    text.resize(done);
    return ParseJsonText(text, limits);
}

} // namespace powder
