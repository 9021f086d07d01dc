#pragma once

#include "engine/core/Coroutine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace powder {

class RoutineScheduler;

namespace internal {
/// Logs the exception being handled: a body that throws ends its routine.
void ReportRoutineError() noexcept;
} // namespace internal

/// Handle of a started routine: cheap to copy, never owns the routine. Tests false once the routine has ended
/// or was stopped.
class Routine {
public:
    Routine() = default;
    Routine(std::nullptr_t) {}

    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    friend bool operator==(const Routine&, const Routine&) = default;

private:
    friend class RoutineScheduler;
    Routine(std::uint32_t scheduler, std::uint32_t slot, std::uint32_t generation)
        : scheduler(scheduler), slot(slot), generation(generation) {}
    std::uint32_t scheduler = 0;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};

/// A wait whose keep-waiting query the frame loop polls once per frame; the routine resumes once it reads false.
class CustomWait {
public:
    virtual ~CustomWait() = default;
    virtual bool KeepWaiting() = 0;
};

/// What a routine body reports to be resumed later.
class WaitInstruction {
public:
    enum class Kind : std::uint8_t { NextFrame, Seconds, FixedStep, EndOfFrame, RoutineEnd, Custom };

    /// No instruction: resume on the next frame.
    WaitInstruction() = default;
    WaitInstruction(std::nullptr_t) {}
    /// Resume once the routine has run to its end.
    WaitInstruction(Routine routine) : kind(Kind::RoutineEnd), routine(routine) {}
    WaitInstruction(std::shared_ptr<CustomWait> wait)
        : kind(wait ? Kind::Custom : Kind::NextFrame), custom(std::move(wait)) {}
    /// A handle to a concrete wait (an animation operation, a runner) reads as a wait too: `co_yield operation`.
    template <class W>
    requires(std::is_base_of_v<CustomWait, W> && !std::is_same_v<W, CustomWait>)
        WaitInstruction(std::shared_ptr<W> wait)
        : WaitInstruction(std::shared_ptr<CustomWait>(std::move(wait))) {}

    static WaitInstruction Seconds(float seconds) {
        WaitInstruction w;
        w.kind = Kind::Seconds;
        w.seconds = seconds;
        return w;
    }
    static WaitInstruction FixedStep() {
        WaitInstruction w;
        w.kind = Kind::FixedStep;
        return w;
    }
    static WaitInstruction EndOfFrame() {
        WaitInstruction w;
        w.kind = Kind::EndOfFrame;
        return w;
    }

    Kind GetKind() const { return kind; }
    float GetSeconds() const { return seconds; }
    Routine GetRoutine() const { return routine; }
    const std::shared_ptr<CustomWait>& GetCustom() const { return custom; }

private:
    Kind kind = Kind::NextFrame;
    float seconds = 0;
    Routine routine;
    std::shared_ptr<CustomWait> custom;
};

/// Wait of `seconds` of game time; the routine resumes at the first frame at which they have passed, never
/// in the frame it waited in.
inline WaitInstruction WaitForSeconds(float seconds) {
    return WaitInstruction::Seconds(seconds);
}
/// Resume at the next fixed step.
inline WaitInstruction WaitForFixedUpdate() {
    return WaitInstruction::FixedStep();
}
/// Resume at the end of this frame, after rendering.
inline WaitInstruction WaitForEndOfFrame() {
    return WaitInstruction::EndOfFrame();
}

/// A custom wait over a function: keeps waiting while `keepWaiting` returns true.
class WaitWhile final : public CustomWait {
public:
    explicit WaitWhile(std::function<bool()> keepWaiting) : keepWaiting(std::move(keepWaiting)) {}
    bool KeepWaiting() override { return keepWaiting(); }

private:
    std::function<bool()> keepWaiting;
};

/// A resumable body (a C++ coroutine). `co_yield` reports its wait: a `WaitInstruction` (seconds, fixed step,
/// end of frame, end of a `Routine`, a `CustomWait`), `nullptr` for the next frame, or another `RoutineBody`,
/// which runs at once as a nested body; the outer resumes when the nested one has ended. Owns its coroutine
/// until started; a body that is never started is freed without running.
class RoutineBody {
public:
    struct promise_type {
        /// What the body last reported; beside its waits, the body's own states.
        enum class State : std::uint8_t { NextFrame, FixedStep, Wait, RoutineEnd, Nested, Done, Error };
        CoroutineHandle<promise_type> parent;
        /// What goes with the state: the `WaitInstruction` (Wait), the `Routine` (RoutineEnd) or the nested body's
        /// frame (Nested). A `co_yield` operand lives in the body's frame until the body resumes, so pointing at
        /// it is safe and keeps the promise, and so every frame, small.
        const void* reported = nullptr;
        State state = State::NextFrame;

        RoutineBody get_return_object() { return RoutineBody(Handle::from_promise(*this)); }
        SuspendAlways initial_suspend() noexcept { return {}; }
        SuspendAlways final_suspend() noexcept {
            if (state != State::Error) {
                state = State::Done;
            }
            return {};
        }
        SuspendAlways yield_value(const WaitInstruction& instruction) noexcept {
            // The next fixed step is told apart here, where the instruction is at hand, so that the scheduler
            // files it as fast as the next frame, from the state alone.
            state = instruction.GetKind() == WaitInstruction::Kind::FixedStep ? State::FixedStep : State::Wait;
            reported = &instruction;
            return {};
        }
        SuspendAlways yield_value(const Routine& awaited) noexcept {
            state = State::RoutineEnd;
            reported = &awaited;
            return {};
        }
        /// The next frame: the common case, one store.
        SuspendAlways yield_value(std::nullptr_t) noexcept {
            state = State::NextFrame;
            return {};
        }
        SuspendAlways yield_value(RoutineBody body) noexcept {
            state = State::Nested;
            reported = std::exchange(body.handle, nullptr).address();
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {
            state = State::Error;
            internal::ReportRoutineError();
        }
    };
    using Handle = CoroutineHandle<promise_type>;

    RoutineBody() = default;
    RoutineBody(RoutineBody&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
    RoutineBody& operator=(RoutineBody&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, nullptr);
        }
        return *this;
    }
    RoutineBody(const RoutineBody&) = delete;
    RoutineBody& operator=(const RoutineBody&) = delete;
    ~RoutineBody() { Reset(); }

    /// An empty body holds no coroutine; starting it does nothing.
    explicit operator bool() const { return static_cast<bool>(handle); }

private:
    friend class RoutineScheduler;
    explicit RoutineBody(Handle handle) : handle(handle) {}
    void Reset() {
        if (handle) {
            handle.destroy();
            handle = nullptr;
        }
    }
    Handle Release() { return std::exchange(handle, nullptr); }

    Handle handle;
};

} // namespace powder
