#include "app/RecordPath.h"

#include "app/Command.h"
#include "app/CommandOptions.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Json.h"
#include "engine/core/ClockDef.h"
#include "engine/runtime/Engine.h"
#include "game/AllTypes.h"
#include "game/LevelController.h"

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <memory>
#include <sstream>

namespace powder {

namespace {

using Action = InputRecorder::ActionType;

/// A path is at most an hour of input: enough for any level, and a typing slip cannot fill the memory.
constexpr double maxSeconds = 3600;
/// Points and speeds are bounded so that lengths and step counts stay far inside a double's whole numbers.
constexpr double maxCoordinate = 1000;
constexpr double minSpeed = 0.01;
constexpr double maxSpeed = 1000;
constexpr double defaultSpeed = 5;

/// Thrown inside the reader only; `ReadRecordingPath` turns it into a `DataError`.
struct PathFailure {
    // Slash-separated keys and zero-based indexes from the root, such as "/steps/2/draw/0"; empty
    // for the root itself.
    std::string place;
    // The wording of the message, often ending with what Found says was there instead.
    std::string expected;
};

// The other kinds are tested first, so whatever reaches the end is taken for an object.
std::string Kind(const JsonValue& value) {
    if (value.IsNull()) {
        return "null";
    }
    if (value.IsBool()) {
        return "a boolean";
    }
    if (value.IsNumber()) {
        return "a number";
    }
    if (value.IsString()) {
        return "a string";
    }
    if (value.IsArray()) {
        return "an array";
    }
    return "an object";
}

// Begins with a comma because it is appended to an expectation: 1000.5 gives ", found 1000.5",
// while a string is named by its kind, not by its text.
std::string Found(const JsonValue& value) {
    if (value.IsNumber()) {
        std::ostringstream text;
        text << std::setprecision(10) << *value.AsNumber();
        return ", found " + text.str();
    }
    return ", found " + Kind(value);
}

/// Points are rounded to a millionth of a unit, so that a recording's numbers stay short and readable.
float Rounded(double value) {
    return static_cast<float>(std::round(value * 1e6) / 1e6);
}

class PathReader {
public:
    explicit PathReader(double stepLength) : stepLength(stepLength) {}

    RecordingPath Read(const JsonValue& root) {
        const JsonValue::Object* members = root.AsObject();
        if (members == nullptr) {
            throw PathFailure{"", "expected an object with \"level\" and \"steps\"" + Found(root)};
        }
        for (const auto& [key, value] : *members) {
            if (key != "level" && key != "steps") {
                throw PathFailure{"/" + key, "expected only \"level\" and \"steps\" at the top"};
            }
        }
        RecordingPath path;
        const JsonValue* level = root.Find("level");
        if (level == nullptr || level->AsString() == nullptr || level->AsString()->empty()) {
            throw PathFailure{"/level", "expected the level's file, as a string" +
                                            (level != nullptr ? Found(*level) : std::string(", found nothing"))};
        }
        path.level = *level->AsString();
        const JsonValue* steps = root.Find("steps");
        if (steps == nullptr || !steps->IsArray()) {
            throw PathFailure{"/steps", "expected an array of steps" +
                                            (steps != nullptr ? Found(*steps) : std::string(", found nothing"))};
        }
        recording = std::make_unique<InputRecorder>();
        const JsonValue::Array& items = *steps->AsArray();
        for (std::size_t i = 0; i < items.size(); ++i) {
            Step(items[i], "/steps/" + std::to_string(i));
        }
        path.recording = std::move(recording);
        return path;
    }

private:
    void Step(const JsonValue& step, const std::string& place) {
        static const char* const actions[] = {"wait", "draw", "hold", "tap"};
        if (!step.IsObject()) {
            throw PathFailure{place, "expected a step: an object with one of \"wait\", \"draw\", \"hold\" or \"tap\"" +
                                         Found(step)};
        }
        std::string action;
        for (const char* name : actions) {
            if (step.Find(name) == nullptr) {
                continue;
            }
            if (!action.empty()) {
                throw PathFailure{place, "expected one of \"wait\", \"draw\", \"hold\" or \"tap\" in a step, found \"" +
                                             action + "\" and \"" + name + "\""};
            }
            action = name;
        }
        if (action.empty()) {
            throw PathFailure{place, "expected one of \"wait\", \"draw\", \"hold\" or \"tap\" in a step"};
        }
        const std::string extra = action == "draw" ? "speed" : action == "hold" ? "time" : "";
        for (const auto& [key, value] : *step.AsObject()) {
            if (key != action && key != extra) {
                throw PathFailure{place + "/" + key, "expected only \"" + action + "\"" +
                                                         (extra.empty() ? "" : " and \"" + extra + "\"") + " in a " +
                                                         action + " step"};
            }
        }
        stepPlace = place;
        if (action == "wait") {
            Wait(Seconds(*step.Find("wait"), place + "/wait", "a time to wait"));
        } else if (action == "draw") {
            Draw(step, place);
        } else if (action == "hold") {
            const JsonValue* time = step.Find("time");
            if (time == nullptr) {
                throw PathFailure{place + "/time", "expected the time to hold in seconds, from 0 to " +
                                                       std::to_string(static_cast<int>(maxSeconds))};
            }
            Hold(Point(*step.Find("hold"), place + "/hold"), Seconds(*time, place + "/time", "the time to hold"));
        } else {
            const Vector3 at = Point(*step.Find("tap"), place + "/tap");
            Reserve(2, place);
            Add(at, Action::MouseDown);
            Add(at, Action::MouseUp);
        }
    }

    /// The most steps a path may have in all.
    std::size_t Limit() const { return static_cast<std::size_t>(std::lround(maxSeconds / stepLength)); }

    /// Refuses a step that would take `more` steps after those already made: checked before any is made, so a
    /// path that is too long costs nothing to refuse.
    void Reserve(double more, const std::string& place) const {
        const std::size_t made = recording->recordedQueue.size();
        if (!(more <= static_cast<double>(Limit() - std::min(made, Limit())))) {
            std::ostringstream steps;
            steps << std::setprecision(12) << more;
            throw PathFailure{place, "expected at most " + std::to_string(static_cast<int>(maxSeconds)) +
                                         " s of input in all (" + std::to_string(Limit()) + " fixed steps), found " +
                                         steps.str() + " steps here after " + std::to_string(made)};
        }
    }

    // Both ends of the range are accepted. `what` is the caller's phrase for the message, so a
    // wait and a hold share the check but not the wording.
    double Seconds(const JsonValue& value, const std::string& place, const std::string& what) const {
        const std::optional<double> seconds = value.AsNumber();
        if (!seconds || *seconds < 0 || *seconds > maxSeconds) {
            throw PathFailure{place, "expected " + what + " in seconds, from 0 to " +
                                         std::to_string(static_cast<int>(maxSeconds)) + Found(value)};
        }
        return *seconds;
    }

    // Reads [3, -2] as x 3, y 0, z -2. The limits themselves are allowed, and a bad number is
    // reported at its own index, such as "/steps/0/tap/1".
    Vector3 Point(const JsonValue& value, const std::string& place) const {
        const std::string expected = "expected a point [x, z] of two numbers from -" +
                                     std::to_string(static_cast<int>(maxCoordinate)) + " to " +
                                     std::to_string(static_cast<int>(maxCoordinate));
        const JsonValue::Array* items = value.AsArray();
        if (items == nullptr || items->size() != 2) {
            throw PathFailure{
                place,
                expected + (items != nullptr ? ", found " + std::to_string(items->size()) + " numbers" : Found(value))};
        }
        double xz[2] = {0, 0};
        for (std::size_t i = 0; i < 2; ++i) {
            const std::optional<double> c = (*items)[i].AsNumber();
            if (!c || std::fabs(*c) > maxCoordinate) {
                throw PathFailure{place + "/" + std::to_string(i), expected + Found((*items)[i])};
            }
            xz[i] = *c;
        }
        return {static_cast<float>(xz[0]), 0, static_cast<float>(xz[1])};
    }

    /// The steps a stretch of `seconds` takes: the nearest whole number.
    std::size_t Steps(double seconds) const { return static_cast<std::size_t>(std::llround(seconds / stepLength)); }

    // Every entry except those of a wait goes through here, which keeps `last` at the newest
    // position for Wait and for the release in Draw.
    void Add(Vector3 at, Action action) {
        recording->AddLine({at, action});
        last = at;
    }

    void Wait(double seconds) {
        Reserve(static_cast<double>(Steps(seconds)), stepPlace);
        for (std::size_t i = Steps(seconds); i > 0; --i) {
            recording->AddLine({last, Action::Nothing});
        }
    }

    void Hold(Vector3 at, double seconds) {
        Reserve(static_cast<double>(Steps(seconds)) + 2, stepPlace);
        Add(at, Action::MouseDown);
        for (std::size_t i = Steps(seconds); i > 0; --i) {
            Add(at, Action::MouseHold);
        }
        Add(at, Action::MouseUp);
    }

    void Draw(const JsonValue& step, const std::string& place) {
        double speed = defaultSpeed;
        if (const JsonValue* given = step.Find("speed")) {
            const std::optional<double> value = given->AsNumber();
            // Bounded below too: at a speed near 0 a segment's step count is beyond any whole number.
            if (!value || !std::isfinite(*value) || !(*value >= minSpeed) || *value > maxSpeed) {
                throw PathFailure{place + "/speed", "expected a drawing speed in units per second, from 0.01 to " +
                                                        std::to_string(static_cast<int>(maxSpeed)) + Found(*given)};
            }
            speed = *value;
        }
        const JsonValue& line = *step.Find("draw");
        const JsonValue::Array* items = line.AsArray();
        if (items == nullptr || items->size() < 2) {
            throw PathFailure{place + "/draw",
                              "expected a line of at least two points [x, z]" +
                                  (items != nullptr ? ", found " + std::to_string(items->size()) : Found(line))};
        }
        std::vector<Vector3> points;
        for (std::size_t i = 0; i < items->size(); ++i) {
            points.push_back(Point((*items)[i], place + "/draw/" + std::to_string(i)));
        }
        // The pointer moves `speed` units per step along each segment, in as many equal moves as come nearest;
        // every corner is a step of its own, so the line drawn keeps its shape. The whole line is counted before
        // a step of it is made.
        const double spacing = speed * stepLength;
        std::vector<long long> counts(points.size(), 0);
        double total = 2;
        for (std::size_t s = 1; s < points.size(); ++s) {
            const double dx = static_cast<double>(points[s].x) - points[s - 1].x;
            const double dz = static_cast<double>(points[s].z) - points[s - 1].z;
            const double length = std::sqrt(dx * dx + dz * dz);
            if (length == 0) {
                continue;
            }
            const double moves = std::max(1.0, std::round(length / spacing));
            total += moves;
            Reserve(total, place + "/draw/" + std::to_string(s));
            counts[s] = static_cast<long long>(moves);
        }
        Add(points[0], Action::MouseDown);
        for (std::size_t s = 1; s < points.size(); ++s) {
            const double x0 = points[s - 1].x;
            const double z0 = points[s - 1].z;
            const double dx = points[s].x - x0;
            const double dz = points[s].z - z0;
            const long long count = counts[s];
            for (long long i = 1; i <= count; ++i) {
                const double t = static_cast<double>(i) / static_cast<double>(count);
                Add({Rounded(x0 + dx * t), 0, Rounded(z0 + dz * t)}, Action::MouseHold);
            }
        }
        Add(last, Action::MouseUp);
    }

    double stepLength;
    std::unique_ptr<InputRecorder> recording;
    /// The place of the step being read, for the refusals of its parts.
    std::string stepPlace;
    // Where the pointer was last put. It starts at the origin, which is what a wait at the
    // beginning of a path records.
    Vector3 last = Vector3::zero();
};

} // namespace

Result<RecordingPath> ReadRecordingPath(const std::filesystem::path& file) {
    Result<JsonValue> read = JsonValue::ReadFile(file);
    if (!read) {
        return read.Error();
    }
    try {
        // The step length comes from a default ClockDef, and every time and speed in the path is
        // converted with it.
        return PathReader(static_cast<double>(ClockDef{}.fixedDeltaTime)).Read(read.Value());
    } catch (const PathFailure& failure) {
        return DataError{file.string(), failure.place, failure.expected};
    }
}

std::optional<std::filesystem::path> ResolveLevel(const std::string& level, const std::filesystem::path& pathFile,
                                                  const std::filesystem::path& assets, std::string& lookedFor) {
    const std::filesystem::path written(level);
    std::vector<std::filesystem::path> candidates;
    if (written.is_absolute()) {
        candidates.push_back(written);
    } else {
        candidates.push_back(pathFile.parent_path() / written);
        candidates.push_back(assets / written);
    }
    lookedFor.clear();
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        const auto status = std::filesystem::status(candidate, error);
        // One that cannot even be looked at is taken, so that loading it says why.
        if (std::filesystem::exists(status) ||
            (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)) {
            return candidate;
        }
        const std::filesystem::path shown = std::filesystem::absolute(candidate, error).lexically_normal();
        lookedFor += (lookedFor.empty() ? "" : " and ") + (error ? candidate : shown).string();
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> RecordingFileFor(const std::filesystem::path& pathFile) {
    static const std::string suffix = ".path.json";
    const std::string name = pathFile.filename().string();
    // A name that is only the suffix is refused as well, since nothing would be left for the
    // recording's name. The comparison is case-sensitive.
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return std::nullopt;
    }
    return pathFile.parent_path() / (name.substr(0, name.size() - suffix.size()) + ".json");
}

int RunRecordPath(const std::vector<std::filesystem::path>& files, std::ostream& out, std::ostream& err) {
    RegisterAllTypes();
    Engine engine;
    const Engine::Scope scope(engine);
    int status = 0;
    for (const std::filesystem::path& file : files) {
        const std::optional<std::filesystem::path> target = RecordingFileFor(file);
        if (!target) {
            err << "powder record-path: " << file.string()
                << ": expected a path file whose name ends in \".path.json\"\n";
            status = 2;
            continue;
        }
        Result<RecordingPath> path = ReadRecordingPath(file);
        if (!path) {
            err << "powder record-path: " << path.Error().Message() << "\n";
            status = 2;
            continue;
        }
        // The level must load, so that a recording is never made for a level that is not there.
        std::string lookedFor;
        const std::optional<std::filesystem::path> levelFile =
            ResolveLevel(path.Value().level, file, engine.Assets().Root(), lookedFor);
        if (!levelFile) {
            err << "powder record-path: " << file.string() << ": /level: expected a level file, found none: looked for "
                << lookedFor << "\n";
            status = 2;
            continue;
        }
        auto level = engine.Assets().LoadTemplateFile(*levelFile);
        if (!level) {
            err << "powder record-path: " << file.string()
                << ": /level: expected a level that loads: " << level.Error().Message() << "\n";
            status = 2;
            continue;
        }
        if (level.Value()->GetComponent<LevelController>() == nullptr) {
            err << "powder record-path: " << file.string() << ": /level: expected a level: " << path.Value().level
                << " has no LevelController on its root\n";
            status = 2;
            continue;
        }
        InputRecorder& recording = *path.Value().recording;
        recording.level = engine.Assets().NameOf(*levelFile);
        if (auto problem = recording.Write(*target, true)) {
            err << "powder record-path: cannot write the recording: " << problem->Message() << "\n";
            status = 2;
            continue;
        }
        out << target->string() << ": " << recording.LinesRecorded() << " steps, from " << file.string() << "\n";
    }
    return status;
}

Command RecordPathCommand() {
    return {"record-path",
            "Turns path files (<name>.path.json: a level and the waits, drawn lines, holds and taps of a solution) "
            "into recordings beside them (<name>.json), one entry per fixed step, replacing older ones. Exit status "
            "0 when every file was turned, 2 when any was refused.",
            [](CLI::App& command) -> CommandRun {
                auto files = std::make_shared<std::vector<std::string>>();
                command.add_option("files", *files, "the path files to turn")->required();
                return [files](std::ostream& out, std::ostream& err) {
                    return RunRecordPath({files->begin(), files->end()}, out, err);
                };
            }};
}

} // namespace powder
