#include "game/InputRecorder.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Engine.h"
#include "game/GameTypes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace powder {
namespace {

using Action = InputRecorder::ActionType;
using testing::TempFolder;

// Comparing bit patterns is stricter than ==, which treats 0.0f and -0.0f as equal and would let a
// lost sign pass.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

void ExpectSameBits(Vector3 a, Vector3 b) {
    EXPECT_EQ(Bits(a.x), Bits(b.x));
    EXPECT_EQ(Bits(a.y), Bits(b.y));
    EXPECT_EQ(Bits(a.z), Bits(b.z));
}

TEST(InputRecorder, ReadsOutsideTheRecordingGiveNoActionAtTheOrigin) {
    InputRecorder recorder;
    recorder.AddLine({Vector3(1, 0.5f, 2), Action::MouseDown});
    recorder.AddLine({Vector3(3, 0.5f, 4), Action::MouseHold});
    recorder.AddLine({Vector3(5, 0.5f, 6), Action::MouseUp});
    struct Case {
        int index;
        bool down, hold, up;
        Vector3 position;
    };
    // One index before the recording, its three lines, the index just past the end and one far
    // beyond. Index 0 expects both down and hold: the line that presses the button also counts as
    // holding it, whereas the line that releases it does not.
    const Case cases[] = {
        {-1, false, false, false, Vector3::zero()},   {0, true, true, false, Vector3(1, 0.5f, 2)},
        {1, false, true, false, Vector3(3, 0.5f, 4)}, {2, false, false, true, Vector3(5, 0.5f, 6)},
        {3, false, false, false, Vector3::zero()},    {1000000, false, false, false, Vector3::zero()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recorder.MouseDown(c.index), c.down) << c.index;
        EXPECT_EQ(recorder.MouseHold(c.index), c.hold) << c.index;
        EXPECT_EQ(recorder.MouseUp(c.index), c.up) << c.index;
        ExpectSameBits(recorder.Position(c.index), c.position);
    }
    EXPECT_EQ(recorder.LinesRecorded(), 3);
    // A frame is added first so that the restart has something to clear in both lists; StartRecord
    // must empty the lines and the frame lengths alike.
    recorder.AddFrame(0.02f);
    recorder.StartRecord();
    EXPECT_EQ(recorder.LinesRecorded(), 0);
    EXPECT_EQ(recorder.FramesRecorded(), 0);
}

TEST(InputRecorder, FramesPastTheRecordedOnesLastOneSixtieth) {
    InputRecorder recorder;
    // With nothing recorded, even index 0 is past the end and gets the default.
    EXPECT_EQ(recorder.FrameLength(0), 1.0f / 60.0f);
    recorder.AddFrame(0.05f);
    recorder.AddFrame(0.0f);
    EXPECT_EQ(recorder.FrameLength(0), 0.05f);
    // A recorded length of zero is a real value and must not be mistaken for a missing one.
    EXPECT_EQ(recorder.FrameLength(1), 0.0f);
    EXPECT_EQ(recorder.FrameLength(2), InputRecorder::defaultFrameLength);
    // Negative indices take the same default as those past the end.
    EXPECT_EQ(recorder.FrameLength(-1), InputRecorder::defaultFrameLength);
}

TEST(InputRecorder, AFileRoundTripKeepsEveryBit) {
    Engine engine;
    const Engine::Scope use(engine);
    RegisterGameTypes();
    TempFolder folder;
    InputRecorder recorder;
    const Vector3 awkward[] = {Vector3(0.1f, 0.5f, -1.0f / 3.0f), Vector3(1e-38f, 3.4e38f, -0.0f),
                               Vector3(123456.789f, 0.5f, 2e-45f)};
    Action actions[] = {Action::MouseDown, Action::MouseHold, Action::MouseUp};
    for (int i = 0; i < 3; ++i) {
        recorder.AddLine({awkward[i], actions[i]});
    }
    recorder.AddLine({Vector3::zero(), Action::Nothing});
    recorder.AddFrame(1.0f / 60.0f);
    recorder.AddFrame(0.0333333f);

    const auto file = folder / "attempt.json";
    ASSERT_FALSE(recorder.Write(file).has_value());
    Result<std::unique_ptr<InputRecorder>> read = InputRecorder::Read(file);
    ASSERT_TRUE(read) << read.Error().Message();
    const InputRecorder& back = **read;
    ASSERT_EQ(back.LinesRecorded(), 4);
    for (int i = 0; i < 4; ++i) {
        ExpectSameBits(back.Position(i), recorder.Position(i));
        EXPECT_EQ(back.Action(i), recorder.Action(i));
    }
    ASSERT_EQ(back.FramesRecorded(), 2);
    EXPECT_EQ(Bits(back.FrameLength(0)), Bits(1.0f / 60.0f));
    EXPECT_EQ(Bits(back.FrameLength(1)), Bits(0.0333333f));

    // The same file through the asset database, as a scene's reference reads it.
    engine.SetAssetsRoot(folder.path);
    Result<InputRecorder*> loaded = engine.Assets().LoadAsset<InputRecorder>("attempt.json");
    ASSERT_TRUE(loaded) << loaded.Error().Message();
    EXPECT_EQ(loaded.Value()->recordedQueue, back.recordedQueue);
}

TEST(InputRecorder, NeverOverwritesAFileUnlessAsked) {
    Engine engine;
    const Engine::Scope use(engine);
    RegisterGameTypes();
    TempFolder folder;
    const auto file = folder / "kept.json";
    TempFolder::Write(file, "what was there");
    InputRecorder recorder;
    recorder.AddLine({Vector3(1, 2, 3), Action::MouseDown});

    const std::optional<DataError> refused = recorder.Write(file);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->file, file.string());
    EXPECT_NE(refused->expected.find("exists"), std::string::npos) << refused->expected;
    EXPECT_EQ(TempFolder::Read(file), "what was there");

    ASSERT_FALSE(recorder.Write(file, true).has_value());
    Result<std::unique_ptr<InputRecorder>> read = InputRecorder::Read(file);
    ASSERT_TRUE(read) << read.Error().Message();
    EXPECT_EQ((*read)->LinesRecorded(), 1);
    // No temporary file is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(InputRecorder, AFileThatDoesNotLoadNamesTheFileThePlaceAndWhatWasExpected) {
    Engine engine;
    const Engine::Scope use(engine);
    RegisterGameTypes();
    TempFolder folder;
    const std::string head = R"({"format": 1, "kind": "asset", "type": "InputRecorder", "fields": )";
    struct Case {
        const char* name;
        std::string text;
        const char* place;
        const char* expected;
    };
    const Case cases[] = {
        {"broken", "{\"format\": 1,", "line 1, column", "broken JSON"},
        {"action", head + R"({"recordedQueue": [{"position": [0, 0, 0], "action": 1}, {"action": 7}]}})",
         "/fields/recordedQueue/1/action", "from 0 to 5"},
        {"hugeAction", head + R"({"recordedQueue": [{"action": 4294967297}]}})", "/fields/recordedQueue/0/action",
         "integer"},
        {"position", head + R"({"recordedQueue": [{"position": [1, 2], "action": 0}]}})",
         "/fields/recordedQueue/0/position", "[x, y, z]"},
        {"negativeFrame", head + R"({"frameLengths": [0.02, -0.02]}})", "/fields/frameLengths/1", "frame length"},
        {"hugeFrame", head + R"({"frameLengths": [1e300]}})", "/fields/frameLengths/0", "float's range"},
        {"unknownField", head + R"({"recordedQueu": []}})", "/fields/recordedQueu", "known field"},
        {"otherType", R"({"format": 1, "kind": "asset", "type": "Nonexistent"})", "/type", "registered"},
        {"missing", "", "", "no such file"},
    };
    for (const Case& c : cases) {
        const auto file = folder / (std::string(c.name) + ".json");
        if (!c.text.empty()) {
            TempFolder::Write(file, c.text);
        }
        Result<std::unique_ptr<InputRecorder>> read = InputRecorder::Read(file);
        ASSERT_FALSE(read) << c.name;
        const DataError& error = read.Error();
        EXPECT_EQ(error.file, file.string()) << c.name;
        EXPECT_EQ(error.place.rfind(c.place, 0), 0u) << c.name << ": " << error.Message();
        EXPECT_NE(error.expected.find(c.expected), std::string::npos) << c.name << ": " << error.Message();
    }
}

TEST(InputRecorder, ARecordingWithoutFrameLengthsReplaysFramesOfOneSixtieth) {
    Engine engine;
    const Engine::Scope use(engine);
    RegisterGameTypes();
    TempFolder folder;
    const auto file = folder / "old.json";
    TempFolder::Write(file, R"({"format": 1, "kind": "asset", "type": "InputRecorder", "fields": {
        "recordedQueue": [{"position": [1, 0.5, 2], "action": 1}, {"position": [1, 0.5, 2], "action": 3}]}})");
    Result<std::unique_ptr<InputRecorder>> read = InputRecorder::Read(file);
    ASSERT_TRUE(read) << read.Error().Message();
    EXPECT_EQ((*read)->LinesRecorded(), 2);
    EXPECT_EQ((*read)->FramesRecorded(), 0);
    EXPECT_EQ((*read)->FrameLength(0), InputRecorder::defaultFrameLength);
}

} // namespace
} // namespace powder
