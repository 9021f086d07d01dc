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
constexpr double maxSpeed = 1000;
constexpr double defaultSpeed = 5;

/// Thrown inside the reader only; `ReadRecordingPath` turns it into a `DataError`.
struct PathFailure {
    std::string place;
    std::string expected;
};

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
            throw PathFailure{"/level", "expected the level's file under the assets folder, as a string" +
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
        const std::size_t before = recording->recordedQueue.size();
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
            Add(at, Action::MouseDown);
            Add(at, Action::MouseUp);
        }
        const auto limit = static_cast<std::size_t>(std::lround(maxSeconds / stepLength));
        if (recording->recordedQueue.size() > limit) {
            throw PathFailure{place, "expected at most " + std::to_string(static_cast<int>(maxSeconds)) +
                                         " s of input in all (" + std::to_string(limit) + " fixed steps), found " +
                                         std::to_string(recording->recordedQueue.size() - before) +
                                         " steps here after " + std::to_string(before)};
        }
    }

    double Seconds(const JsonValue& value, const std::string& place, const std::string& what) const {
        const std::optional<double> seconds = value.AsNumber();
        if (!seconds || *seconds < 0 || *seconds > maxSeconds) {
            throw PathFailure{place, "expected " + what + " in seconds, from 0 to " +
                                         std::to_string(static_cast<int>(maxSeconds)) + Found(value)};
        }
        return *seconds;
    }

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

    void Add(Vector3 at, Action action) {
        recording->AddLine({at, action});
        last = at;
    }

    void Wait(double seconds) {
        for (std::size_t i = Steps(seconds); i > 0; --i) {
            recording->AddLine({last, Action::Nothing});
        }
    }

    void Hold(Vector3 at, double seconds) {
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
            if (!value || !(*value > 0) || *value > maxSpeed) {
                throw PathFailure{place + "/speed",
                                  "expected a drawing speed in units per second, over 0 and at most " +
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
        // every corner is a step of its own, so the line drawn keeps its shape.
        const double spacing = speed * stepLength;
        Add(points[0], Action::MouseDown);
        for (std::size_t s = 1; s < points.size(); ++s) {
            const double x0 = points[s - 1].x;
            const double z0 = points[s - 1].z;
            const double dx = points[s].x - x0;
            const double dz = points[s].z - z0;
            const double length = std::sqrt(dx * dx + dz * dz);
            if (length == 0) {
                continue;
            }
            const auto count = std::max<long long>(1, std::llround(length / spacing));
            if (static_cast<double>(count) > maxSeconds / stepLength) {
                throw PathFailure{place + "/draw/" + std::to_string(s),
                                  "expected at most " + std::to_string(static_cast<int>(maxSeconds)) +
                                      " s of input in all; this segment alone takes " + std::to_string(count) +
                                      " steps at this speed"};
            }
            for (long long i = 1; i <= count; ++i) {
                const double t = static_cast<double>(i) / static_cast<double>(count);
                Add({Rounded(x0 + dx * t), 0, Rounded(z0 + dz * t)}, Action::MouseHold);
            }
        }
        Add(last, Action::MouseUp);
    }

    double stepLength;
    std::unique_ptr<InputRecorder> recording;
    Vector3 last = Vector3::zero();
};

} // namespace

Result<RecordingPath> ReadRecordingPath(const std::filesystem::path& file) {
    Result<JsonValue> read = JsonValue::ReadFile(file);
    if (!read) {
        return read.Error();
    }
    try {
        return PathReader(static_cast<double>(ClockDef{}.fixedDeltaTime)).Read(read.Value());
    } catch (const PathFailure& failure) {
        return DataError{file.string(), failure.place, failure.expected};
    }
}

std::optional<std::filesystem::path> RecordingFileFor(const std::filesystem::path& pathFile) {
    static const std::string suffix = ".path.json";
    const std::string name = pathFile.filename().string();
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
        auto level = engine.Assets().LoadTemplate(path.Value().level);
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
