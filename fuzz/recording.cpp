// Feeds any bytes to the recording reader. A recording that loads answers every step and frame query, and
// written out through the recording writer it reads back to the very same entries, frame lengths and level. Then
// it is played as a live pointer, frame by frame (its frames' lengths, each entry's action as the pointer's edges
// in that frame, at its point), on a small level of the fuzzer's own: that live attempt's replay must raise the
// same events in the same steps and reach the same state after every step. Last it is replayed on the first
// level within a cost budget of frames, so that input whose play costs without bound (a stroke drawn over a great
// distance, say) is a finding, not only a crash.

#include "engine/runtime/Engine.h"
#include "fuzz/FuzzSupport.h"
#include "game/AllTypes.h"
#include "game/GameSession.h"
#include "game/InputRecorder.h"
#include "game/LiveReplayCheck.h"
#include "game/ReplayInput.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using powder::InputRecorder;

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "recording fuzzer: %s\n", what);
        std::abort();
    }
}

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool SameBits(powder::Vector3 a, powder::Vector3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// Asks every step and frame, and one on either side, what a replay would ask.
void Query(const InputRecorder& recording) {
    const int lines = recording.LinesRecorded();
    Require(lines == static_cast<int>(recording.recordedQueue.size()), "step count differs from the entries");
    for (int i = -1; i <= lines; ++i) {
        const InputRecorder::ActionType action = recording.Action(i);
        const bool inside = i >= 0 && i < lines;
        Require(inside || action == InputRecorder::ActionType::Nothing, "a step outside the recording acts");
        Require(inside || SameBits(recording.Position(i), powder::Vector3::zero()), "a step outside is not at 0");
        using Action = InputRecorder::ActionType;
        const bool both = action == Action::MouseDownUp || action == Action::MouseUpDown;
        Require(recording.MouseDown(i) == (action == Action::MouseDown || both), "MouseDown disagrees");
        Require(recording.MouseUp(i) == (action == Action::MouseUp || both), "MouseUp disagrees");
        Require(recording.MouseHold(i) ==
                    (action == Action::MouseDown || action == Action::MouseHold || action == Action::MouseUpDown),
                "MouseHold disagrees");
        Require(InputRecorder::ActionOf(recording.MouseDown(i), recording.MouseHold(i), recording.MouseUp(i)) == action,
                "an action does not come back from its flags");
        (void)recording.Position(i);
    }
    for (int i = -1; i <= lines; ++i) {
        const InputRecorder::Edge edge = recording.EdgeAt(i);
        Require(edge.step == i, "an edge answers for another step");
        Require(std::abs(edge.downBefore) <= InputRecorder::maxEdgeBefore &&
                    std::abs(edge.upBefore) <= InputRecorder::maxEdgeBefore,
                "an edge time is out of range");
        Require((i >= 0 && i < lines) || (edge.downBefore == 0 && edge.upBefore == 0), "a step outside has edges");
    }
    const int frames = recording.FramesRecorded();
    Require(frames == static_cast<int>(recording.frameLengths.size()), "frame count differs from the lengths");
    for (int i = -1; i <= frames; ++i) {
        const float length = recording.FrameLength(i);
        const bool inside = i >= 0 && i < frames;
        Require(inside || SameBits(length, InputRecorder::defaultFrameLength), "a frame outside has a length");
        Require(length >= 0.0f && std::isfinite(length), "a frame length is negative or not finite");
    }
}

void RequireSame(const InputRecorder& a, const InputRecorder& b) {
    Require(a.recordedQueue.size() == b.recordedQueue.size(), "round trip changed the number of steps");
    for (std::size_t i = 0; i < a.recordedQueue.size(); ++i) {
        Require(SameBits(a.recordedQueue[i].position, b.recordedQueue[i].position), "round trip moved a step");
        Require(a.recordedQueue[i].action == b.recordedQueue[i].action, "round trip changed a step's action");
    }
    Require(a.edges.size() == b.edges.size(), "round trip changed the number of edges");
    for (std::size_t i = 0; i < a.edges.size(); ++i) {
        Require(a.edges[i].step == b.edges[i].step && SameBits(a.edges[i].downBefore, b.edges[i].downBefore) &&
                    SameBits(a.edges[i].upBefore, b.edges[i].upBefore),
                "round trip changed an edge");
    }
    Require(a.frameLengths.size() == b.frameLengths.size(), "round trip changed the number of frames");
    for (std::size_t i = 0; i < a.frameLengths.size(); ++i) {
        Require(SameBits(a.frameLengths[i], b.frameLengths[i]), "round trip changed a frame length");
    }
    Require(a.level == b.level, "round trip changed the level");
}

/// Replays the recording on the first level, its frames at the lengths it gives, within the budget.
void Replay(const std::filesystem::path& file) {
    powder::GameSessionDef def;
    def.levels = {std::filesystem::path(POWDER_FUZZ_ASSETS) / "levels" / "trail.json"};
    powder::GameSession session(std::move(def), std::make_unique<powder::ReplayInput>(file));
    if (!session.Load().empty()) {
        return;
    }
    for (int i = 0; i < powder::fuzz::budgetFrames + powder::fuzz::budgetLongFrames; ++i) {
        session.RunFrame(session.NextFrameLength(InputRecorder::defaultFrameLength));
    }
}

/// Frames played live at most: enough for taps, drags and an ignition, few enough to keep each run short.
constexpr int liveFrames = 90;

void RequireLiveIsReplayed(const InputRecorder& recording) {
    using Kind = powder::PointerEvent::Kind;
    using Action = InputRecorder::ActionType;
    powder::LiveReplayCheck check(POWDER_FUZZ_LEVEL);
    const std::string problem = check.Load();
    if (!problem.empty()) {
        std::fprintf(stderr, "recording fuzzer: %s\n", problem.c_str());
        std::abort();
    }
    const int frames = std::min(liveFrames, std::max(recording.LinesRecorded(), recording.FramesRecorded()));
    for (int i = 0; i < frames && check.Playing(); ++i) {
        const powder::Vector3 p = recording.Position(i);
        // Near the field, and a little beyond it.
        const powder::Vector2 at(std::clamp(p.x, -8.0f, 8.0f), std::clamp(p.z, -8.0f, 8.0f));
        std::vector<powder::LiveReplayCheck::GroundEvent> events;
        switch (recording.Action(i)) {
        case Action::Nothing:
        case Action::MouseHold:
            events = {{Kind::Move, at}};
            break;
        case Action::MouseDown:
            events = {{Kind::Press, at}};
            break;
        case Action::MouseUp:
            events = {{Kind::Release, at}};
            break;
        case Action::MouseDownUp:
            events = {{Kind::Press, at}, {Kind::Release, at}};
            break;
        case Action::MouseUpDown:
            events = {{Kind::Release, at}, {Kind::Press, at}};
            break;
        }
        check.RunFrame(std::min(recording.FrameLength(i), 0.2f), events);
    }
    const std::string difference = check.Compare();
    if (!difference.empty()) {
        std::fprintf(stderr, "recording fuzzer: a live attempt's replay differs: %s\n", difference.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    powder::fuzz::SilenceLog();
    powder::RegisterAllTypes();
    // The replays' engines read the bundled assets, as the program reads its own; nothing is written there.
    ::setenv("POWDER_ASSETS", POWDER_FUZZ_ASSETS, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = powder::fuzz::ScratchFolder();
    const std::filesystem::path file = folder / "fuzzed.json";
    const std::filesystem::path copy = folder / "written.json";
    powder::fuzz::WriteBytes(file, data, size);

    std::unique_ptr<InputRecorder> loaded;
    {
        // An engine of its own each time: a file of another asset type may load the assets it refers to.
        powder::Engine engine;
        const powder::Engine::Scope use(engine);
        engine.SetAssetsRoot(folder);
        powder::Result<std::unique_ptr<InputRecorder>> read = InputRecorder::Read(file);
        if (!read) {
            return 0;
        }
        loaded = std::move(read.Value());
        Query(*loaded);

        // Whatever loads can be written, and what is written loads back the same.
        Require(!loaded->Write(copy, true).has_value(), "a recording that loaded cannot be written");
        powder::Result<std::unique_ptr<InputRecorder>> back = InputRecorder::Read(copy);
        Require(static_cast<bool>(back), "a written recording does not load");
        Query(**back);
        RequireSame(*loaded, **back);
    }
    const InputRecorder& recording = *loaded;

    RequireLiveIsReplayed(recording);
    // The session has an engine of its own.
    Replay(file);
    return 0;
}
