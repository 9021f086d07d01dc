#pragma once

#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Behaviour.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace powder {

namespace internal {
template <class F>
concept RoutineFactory = std::invocable<F&> && std::same_as<std::invoke_result_t<F&>, RoutineBody>;
template <class F>
concept WaitFactory =
    std::invocable<F&> && !std::same_as<std::invoke_result_t<F&>, RoutineBody> &&
    !std::is_void_v<std::invoke_result_t<F&>> && std::is_constructible_v<WaitInstruction, std::invoke_result_t<F&>>;
template <class F>
concept ActionEntry = std::invocable<F&> && std::is_void_v<std::invoke_result_t<F&>>;
} // namespace internal

/// Runs its entries one after another inside one chain routine on its host, once or looped. Each entry is a
/// factory called when the chain reaches it; the body it returns runs nested in the chain routine to its end.
/// The entry list is read live, so entries added during a run are reached if the run has not passed them.
///
/// A `CustomWait`: a routine that waits on it resumes once the run has ended. Owners keep it (as a shared pointer
/// when something waits on it); destroying it stops its run. Not copyable or movable: its routine points at it.
class ChainCoroutine final : public CustomWait {
public:
    using Factory = std::function<RoutineBody()>;

    /// Runs on `monoBehaviour`; on the global routine host when that is missing or gone.
    explicit ChainCoroutine(Behaviour* monoBehaviour = nullptr) : monoBehaviour(monoBehaviour) {}
    ~ChainCoroutine() override;
    ChainCoroutine(const ChainCoroutine&) = delete;
    ChainCoroutine& operator=(const ChainCoroutine&) = delete;

    Ref<Behaviour> monoBehaviour;
    std::vector<Factory> coroutineFunc;
    /// The current chain routine on the host.
    Routine chainRoutine;

    /// True while a run is in progress.
    bool IsRunning() const { return isRunning; }
    bool keepWaiting() const { return isRunning; }
    bool KeepWaiting() override { return isRunning; }

    /// A routine factory: the chain runs the body it returns to its end, or goes straight on when it returns none.
    template <internal::RoutineFactory F>
    void Add(F c) {
        coroutineFunc.emplace_back(std::move(c));
    }
    /// A wait factory: the chain waits once for the instruction it returns (one frame for none).
    template <internal::WaitFactory F>
    void Add(F c) {
        std::function<std::invoke_result_t<F&>()> factory(std::move(c));
        coroutineFunc.emplace_back([factory = std::move(factory)] {
            return YieldInstructionEnumerator(factory ? WaitInstruction(factory()) : WaitInstruction());
        });
    }
    /// An action: it runs and the chain goes straight on.
    template <internal::ActionEntry F>
    void Add(F c) {
        coroutineFunc.emplace_back([action = std::function<void()>(std::move(c))] { return ActionEnumerator(action); });
    }

    /// Runs the entries once; a chain already running is stopped first and begins again at the first entry.
    void Start();
    /// Runs the entries over and over until stopped, calling every factory afresh on each pass. A pass that
    /// ends in the frame and fixed step it began in waits one frame before the next, so it never spins.
    void StartLooped();
    void StopCoroutine();
    void Dispose() { StopCoroutine(); }

    /// The chain routine's body over `iEnumeratorsToExec` (read live).
    RoutineBody ChainExecute(std::vector<Factory>& iEnumeratorsToExec, bool looped);
    /// Reports the instruction once (no instruction: one frame), then ends.
    static RoutineBody YieldInstructionEnumerator(WaitInstruction yieldInstruction);
    /// Runs the action if present and ends without waiting.
    static RoutineBody ActionEnumerator(std::function<void()> action);

    auto begin() const { return coroutineFunc.begin(); }
    auto end() const { return coroutineFunc.end(); }

private:
    void StartRun(bool looped);

    bool isRunning = false;
    /// The host the chain last started on: what stopping reaches, whichever engine is active by then.
    Ref<Behaviour> startedOn;
    /// Advances with every start and stop, so a chain body left behind by a restart runs no further entries.
    std::uint64_t run = 0;
};

} // namespace powder
