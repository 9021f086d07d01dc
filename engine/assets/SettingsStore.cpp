#include "engine/assets/SettingsStore.h"

#include "engine/assets/JsonFile.h"
#include "engine/core/DurableFile.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/FileLock.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

namespace powder {
namespace {

using nlohmann::json;

// Same type as SettingsStore's private one; spelled out so the file helpers below can build it.
using StoredValue = std::variant<int, float, std::string>;
using StoredValues = std::map<std::string, StoredValue, std::less<>>;

// Save writes this number and ReadDocument accepts no other, so raising it makes Load move
// existing files aside as invalid.
constexpr int fileFormat = 1;

// JSON has no NaN or infinity, so those floats are written as these strings.
constexpr std::string_view nanText = "nan";
constexpr std::string_view infinityText = "inf";
constexpr std::string_view negativeInfinityText = "-inf";

// The place is a JSON pointer such as "/values/volume/int", or plain words where no pointer fits;
// Load puts both texts into its log line.
struct Problem {
    std::string place;
    std::string expected;
};

std::string Quoted(const std::filesystem::path& path) {
    // Appended piece by piece: GCC 12 gives a false -Wrestrict for "\"" + text + "\"" at -O2.
    std::string text = "\"";
    text += path.string();
    text += '"';
    return text;
}

// Cut so a huge value in the wrong place does not flood the log line.
std::string Shortened(const json& value) {
    // Counts bytes of the dumped text, a string's quotes included: 40 bytes stay whole, 41 become
    // the first 40 and "...".
    constexpr std::size_t limit = 40;
    // The replace handler matters: by default dump throws on invalid UTF-8, and Describe would
    // then fail while reporting a problem.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > limit) {
        text.resize(limit);
        text += "...";
    }
    return text;
}

// Objects are told by their member count, because ReadEntry refuses those without exactly one;
// their contents are not printed.
std::string Describe(const json& value) {
    switch (value.type()) {
    case json::value_t::object:
        return "an object with " + std::to_string(value.size()) + (value.size() == 1 ? " member" : " members");
    case json::value_t::array:
        return "an array";
    case json::value_t::string:
        return "the string " + Shortened(value);
    case json::value_t::null:
        return "null";
    default:
        return "the " + std::string(value.type_name()) + " " + Shortened(value);
    }
}

std::optional<Problem> ReadInt(const json& value, const json::json_pointer& where, StoredValue& out) {
    if (!value.is_number_integer()) {
        return Problem{where.to_string(), "expected an integer, found " + Describe(value)};
    }
    // The unsigned form is tested first because a huge one read as signed would wrap:
    // 18446744073709551615 would become -1 and pass. 3000000000 fails here, being above
    // 2147483647.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= INT_MAX
                          : value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX;
    if (!fits) {
        return Problem{where.to_string(), "expected an integer from " + std::to_string(INT_MIN) + " to " +
                                              std::to_string(INT_MAX) + ", found " + Describe(value)};
    }
    out = static_cast<int>(value.get<std::int64_t>());
    return std::nullopt;
}

// Takes the three special strings as well as numbers. Another string falls through to the number
// check, which reports it. Integers pass too, so {"float": 3} gives 3.0f.
std::optional<Problem> ReadFloat(const json& value, const json::json_pointer& where, StoredValue& out) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == nanText) {
            out = std::nanf("");
            return std::nullopt;
        }
        if (text == infinityText || text == negativeInfinityText) {
            out = text == infinityText ? HUGE_VALF : -HUGE_VALF;
            return std::nullopt;
        }
    }
    if (!value.is_number()) {
        return Problem{where.to_string(), "expected a number or \"nan\", \"inf\", \"-inf\", found " + Describe(value)};
    }
    const double number = value.get<double>();
    // Checked while still a double, since narrowing a value outside float's range is undefined:
    // 1e39 is refused here.
    if (std::fabs(number) > FLT_MAX) {
        return Problem{where.to_string(), "expected a number within float range, found " + Describe(value)};
    }
    out = static_cast<float>(number);
    return std::nullopt;
}

// Exactly one member is required, so the type of an entry is never ambiguous. The member's name is
// added to the pointer, so a problem points at the value itself.
std::optional<Problem> ReadEntry(const json& entry, const json::json_pointer& where, StoredValue& out) {
    if (!entry.is_object() || entry.size() != 1) {
        return Problem{where.to_string(),
                       "expected an object with one member \"int\", \"float\" or \"string\", found " + Describe(entry)};
    }
    const auto member = entry.begin();
    if (member.key() == "int") {
        return ReadInt(member.value(), where / "int", out);
    }
    if (member.key() == "float") {
        return ReadFloat(member.value(), where / "float", out);
    }
    if (member.key() == "string") {
        if (!member.value().is_string()) {
            return Problem{(where / "string").to_string(), "expected a string, found " + Describe(member.value())};
        }
        out = member.value().get<std::string>();
        return std::nullopt;
    }
    return Problem{where.to_string(), "expected a member \"int\", \"float\" or \"string\", found a member named " +
                                          Shortened(json(member.key()))};
}

// Stops at the first problem, when out may already hold earlier entries; the caller must then
// discard it. Root members other than "format" and "values" are ignored.
std::optional<Problem> ReadDocument(const json& root, StoredValues& out) {
    if (!root.is_object()) {
        return Problem{"the document root", "expected an object, found " + Describe(root)};
    }
    const auto format = root.find("format");
    if (format == root.end()) {
        return Problem{"/format", "expected the number " + std::to_string(fileFormat) + ", found nothing"};
    }
    // The integer test is needed besides the comparison, because the library finds 1.0 equal to 1.
    if (!format->is_number_integer() || *format != fileFormat) {
        return Problem{"/format", "expected the number " + std::to_string(fileFormat) + ", found " + Describe(*format)};
    }
    const auto entries = root.find("values");
    if (entries == root.end()) {
        return Problem{"/values", "expected an object, found nothing"};
    }
    if (!entries->is_object()) {
        return Problem{"/values", "expected an object, found " + Describe(*entries)};
    }
    const json::json_pointer valuesPointer("/values");
    for (auto entry = entries->begin(); entry != entries->end(); ++entry) {
        StoredValue value;
        // Appending the key as a pointer token escapes it, so a bad entry "a/b" is reported at
        // /values/a~1b.
        if (auto problem = ReadEntry(entry.value(), valuesPointer / entry.key(), value)) {
            return problem;
        }
        out.emplace(entry.key(), std::move(value));
    }
    return std::nullopt;
}

// Mirrors ReadEntry: what is written here must be readable there, or the next Load rejects the
// whole file.
json ToJson(const StoredValue& value) {
    if (const int* number = std::get_if<int>(&value)) {
        // The library turns a list of pairs that start with a string into an object, so 5 becomes
        // {"int": 5}.
        return json{{"int", *number}};
    }
    if (const float* number = std::get_if<float>(&value)) {
        // Left as a number, NaN or infinity would be dumped as null, which ReadFloat refuses.
        if (std::isnan(*number)) {
            return json{{"float", nanText}};
        }
        if (std::isinf(*number)) {
            return json{{"float", *number > 0 ? infinityText : negativeInfinityText}};
        }
        // Widening is exact, so the float survives the round trip: 0.1f is written as
        // 0.10000000149011612 and narrows back to 0.1f.
        return json{{"float", static_cast<double>(*number)}};
    }
    return json{{"string", std::get<std::string>(value)}};
}

/// The first of "<path>.corrupt", "<path>.corrupt.1", ... that does not exist yet.
std::filesystem::path AsideName(const std::filesystem::path& path) {
    std::filesystem::path candidate = path;
    candidate += ".corrupt";
    // Tests the current name before building the next: ".corrupt", then ".corrupt.1", then
    // ".corrupt.2". A taken name must be skipped because a rename can replace an existing file.
    for (int n = 1;; ++n) {
        // symlink_status, so a dangling link counts as taken; on an error the rename reports it.
        std::error_code error;
        const auto type = std::filesystem::symlink_status(candidate, error).type();
        if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::none) {
            return candidate;
        }
        // Starts again from path, or the suffixes would pile up as ".corrupt.corrupt.1".
        candidate = path;
        candidate += ".corrupt." + std::to_string(n);
    }
}

// A std::string must not be built from the null that getenv gives for an unset variable. Unset and
// empty both come back empty, which DefaultPath relies on.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::uint64_t NextIdentity() {
    // Shared by every engine and thread: an identity only.
    static std::atomic<std::uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

SettingsStore::SettingsStore(std::filesystem::path path) : path(std::move(path)), identity(NextIdentity()) {}

namespace {
// Each engine has its own, so a run that plays many engines in one process reads the file afresh in each.
EngineLocal<std::shared_ptr<SettingsStore>> instance;
} // namespace

// The slot is filled on first use, and again after SetInstance has left it null. The reference
// does not share ownership, so it must not outlive the store in the slot.
SettingsStore& SettingsStore::Instance() {
    std::shared_ptr<SettingsStore>& store = instance.Get();
    if (!store) {
        store = std::make_shared<SettingsStore>(DefaultPath());
        store->Load();
    }
    return *store;
}

// The store is taken as it is: it is not loaded here, nor by Instance, which loads only a store it
// creates.
void SettingsStore::SetInstance(std::shared_ptr<SettingsStore> store) {
    instance = std::move(store);
}

// The first usable variable wins. An unset XDG_DATA_HOME gives an empty path, which is not
// absolute, so the same test skips it.
std::filesystem::path SettingsStore::DefaultPath() {
    if (std::string overridePath = Variable("POWDER_SETTINGS_PATH"); !overridePath.empty()) {
        return overridePath;
    }
    // Relative XDG_DATA_HOME values are invalid and to be ignored.
    if (std::filesystem::path dataHome = Variable("XDG_DATA_HOME"); dataHome.is_absolute()) {
        return dataHome / "powder" / "settings.json";
    }
    if (std::filesystem::path home = Variable("HOME"); !home.empty()) {
        return home / ".local" / "share" / "powder" / "settings.json";
    }
    return "./powder-settings.json";
}

// Backs the three typed getters. There is no conversion between types: an int 3 asked for as float
// gives the default. The map's std::less<> lets find take the view without building a string.
template <typename T>
T SettingsStore::Get(std::string_view key, T defaultValue) const {
    const auto found = values.find(key);
    if (found == values.end()) {
        return defaultValue;
    }
    const T* stored = std::get_if<T>(&found->second);
    return stored ? *stored : defaultValue;
}

void SettingsStore::SetInt(std::string_view key, int value) {
    values.insert_or_assign(std::string(key), value);
    changed.emplace(key);
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    return Get<int>(key, defaultValue);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    values.insert_or_assign(std::string(key), value);
    changed.emplace(key);
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    return Get<float>(key, defaultValue);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    values.insert_or_assign(std::string(key), std::string(value));
    changed.emplace(key);
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    // The default is copied into a string because the variant holds std::string, and the result
    // must own its text.
    return Get<std::string>(key, std::string(defaultValue));
}

// Ignores the type, so this can be true while a getter for another type still gives its default.
bool SettingsStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
    identity = NextIdentity();
    if (const auto found = values.find(key); found != values.end()) {
        values.erase(found);
    }
    changed.emplace(key);
}

void SettingsStore::DeleteAll() {
    identity = NextIdentity();
    values.clear();
    changed.clear();
    clearedAll = true;
}

bool SettingsStore::Save() {
    if (path.empty()) {
        // Kept in memory by design: nothing to write, nothing lost.
        changed.clear();
        clearedAll = false;
        return true;
    }
    if (inMemoryOnly || !Write()) {
        // An unreadable file was said once when it was loaded; a write now could destroy what it holds.
        ++failedSaves;
        return false;
    }
    return true;
}

bool SettingsStore::Write() {
    const auto fail = [this](const std::string& reason) {
        Log::Error("Cannot save settings to " + Quoted(path) + ": " + reason);
        return false;
    };
    const std::filesystem::path folder = path.parent_path();
    std::error_code error;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            return fail("cannot create folder " + Quoted(folder) + ": " + error.message());
        }
    }
    // The read, merge and write happen under one lock, so two stores saving at once never drop each other's keys.
    // The lock is on the folder: the store itself is replaced by every save, and a lock on it would go with it,
    // while a lock file of its own would be one more file to leave beside it.
    const std::filesystem::path lockPath = folder.empty() ? std::filesystem::path(".") : folder;
    const FileLock lock(lockPath);
    if (!lock.Held()) {
        return fail("cannot lock its folder " + Quoted(lockPath) + ": " +
                    std::error_code(lock.Error(), std::generic_category()).message());
    }
    StoredValues merged;
    if (!clearedAll) {
        auto read = ReadJsonFile(path);
        std::optional<Problem> problem;
        if (auto* fileProblem = std::get_if<JsonFileProblem>(&read)) {
            if (fileProblem->kind == JsonFileProblem::Kind::Unreadable) {
                return fail("cannot read it to keep what others saved: " + fileProblem->expected);
            }
            if (fileProblem->kind == JsonFileProblem::Kind::Invalid) {
                problem = Problem{fileProblem->place.empty() ? std::string("the file") : fileProblem->place,
                                  fileProblem->expected};
            }
        } else {
            problem = ReadDocument(std::get<json>(read), merged);
        }
        if (problem) {
            // Spoilt since this store read it: kept aside, as a load keeps it, and replaced by this store's values.
            merged.clear();
            const std::filesystem::path aside = AsideName(path);
            std::filesystem::rename(path, aside, error);
            if (error) {
                return fail("it is invalid at " + problem->place + " and cannot be moved aside: " + error.message());
            }
            Log::Error("Settings file " + Quoted(path) + " was invalid at " + problem->place + ": " +
                       problem->expected + ". It was moved to " + Quoted(aside) + ".");
            merged = values;
        }
    }
    for (const std::string& key : changed) {
        if (const auto own = values.find(key); own != values.end()) {
            merged.insert_or_assign(key, own->second);
        } else {
            merged.erase(key);
        }
    }
    if (clearedAll) {
        merged = values;
    }

    json entries = json::object();
    for (const auto& [key, value] : merged) {
        entries[key] = ToJson(value);
    }
    const json document{{"format", fileFormat}, {"values", std::move(entries)}};
    // Invalid UTF-8 in keys or strings becomes U+FFFD rather than losing every setting.
    const std::string text = document.dump(4, ' ', false, json::error_handler_t::replace) + "\n";
    if (auto failure = WriteFileDurably(path, text)) {
        switch (failure->step) {
        case DurableWriteError::Step::Create:
            return fail("cannot create " + Quoted(failure->file) + ": " + failure->Reason());
        case DurableWriteError::Step::Write:
            return fail("cannot write " + Quoted(failure->file) + ": " + failure->Reason());
        case DurableWriteError::Step::Exists:
        case DurableWriteError::Step::Replace:
            return fail("cannot replace it with " + Quoted(failure->file) + ": " + failure->Reason());
        }
    }
    values = std::move(merged);
    changed.clear();
    clearedAll = false;
    return true;
}

void SettingsStore::Load() {
    values.clear();
    changed.clear();
    clearedAll = false;
    inMemoryOnly = false;
    identity = NextIdentity();
    if (path.empty()) {
        return;
    }
    auto read = ReadJsonFile(path);
    std::optional<Problem> problem;
    StoredValues loaded;
    if (auto* fileProblem = std::get_if<JsonFileProblem>(&read)) {
        if (fileProblem->kind == JsonFileProblem::Kind::Missing) {
            return;
        }
        if (fileProblem->kind == JsonFileProblem::Kind::Unreadable) {
            // What it holds is unknown, so it is neither moved nor replaced: saves stay in memory.
            inMemoryOnly = true;
            Log::Error("Cannot read settings file " + Quoted(path) + ": " + fileProblem->expected +
                       "; starting with empty settings, kept in memory only.");
            return;
        }
        problem =
            Problem{fileProblem->place.empty() ? std::string("the file") : fileProblem->place, fileProblem->expected};
    } else {
        problem = ReadDocument(std::get<json>(read), loaded);
    }
    if (!problem) {
        values = std::move(loaded);
        return;
    }

    std::error_code error;
    const std::filesystem::path aside = AsideName(path);
    std::filesystem::rename(path, aside, error);
    if (error) {
        // Left where it is, it must not be overwritten by the next save.
        inMemoryOnly = true;
    }
    const std::string kept =
        error ? "It could not be moved aside (" + error.message() + "); settings are kept in memory only"
              : "It was moved to " + Quoted(aside);
    Log::Error("Settings file " + Quoted(path) + " is invalid at " + problem->place + ": " + problem->expected + ". " +
               kept + "; starting with empty settings.");
}

void SettingsStore::SetPath(std::filesystem::path newPath) {
    path = std::move(newPath);
    inMemoryOnly = false;
    // Every value held is this store's own to the new file.
    for (const auto& [key, value] : values) {
        changed.insert(key);
    }
}

} // namespace powder
