#pragma once

#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Behaviour.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace powder {

/// Runs its entries one after another, once or looped, each entry's body as a routine of its own on the host,
/// and keeps the handles of everything it started so that `Dispose` stops the whole run at once. The entry list
/// is read live.
///
/// A `CustomWait`: a routine that waits on it resumes once the run has ended. Owners keep it (as a shared pointer
/// when something waits on it); destroying it disposes of it. Not copyable or movable: its routines point at it.
class MultipleCoroutine : public CustomWait {
public:
    using Factory = std::function<RoutineBody()>;

    /// Runs on `monoBehaviour`; on the global routine host when that is missing or gone.
    explicit MultipleCoroutine(Behaviour* monoBehaviour = nullptr) : monoBehaviour(monoBehaviour) {}
    ~MultipleCoroutine() override;
    MultipleCoroutine(const MultipleCoroutine&) = delete;
    MultipleCoroutine& operator=(const MultipleCoroutine&) = delete;

    Ref<Behaviour> monoBehaviour;
    std::vector<Factory> ienimeratorFunc;
    /// What `Dispose` stops: the top-level routine of every start, and the current pass and entry routines.
    std::vector<Routine> currentActiveRoutines;
    /// The mode of the latest start.
    bool infiniteLoop = false;

    bool IsRunning() const { return isRunning; }
    bool keepWaiting() const { return isRunning; }
    bool KeepWaiting() override { return isRunning; }

    /// Appends an entry: a factory of the body to run, or of none (skipped).
    void Add(Factory newIEnumerator) { ienimeratorFunc.push_back(std::move(newIEnumerator)); }
    /// Starts a run: one pass, or passes over and over with `loop`. A second start while running runs beside
    /// the first over the same entries and handle list.
    void StartCoroutines(bool loop);
    /// Ends every run: stops each routine it started that still runs.
    void Dispose();

    /// One pass over `list` (read live): each entry's body runs as its own routine, waited on to its end.
    RoutineBody ChainExecute(std::vector<Factory>& list);
    /// Passes over `list`, each started as its own routine, one after another until stopped.
    RoutineBody LoopExecute(std::vector<Factory>& list);

    auto begin() const { return ienimeratorFunc.begin(); }
    auto end() const { return ienimeratorFunc.end(); }

private:
    void StopAllCoroutines();
    Behaviour& Host();
    void Forget(Routine routine);

    bool isRunning = false;
    /// The host the routines were last started on: what stopping reaches, whichever engine is active by then.
    Ref<Behaviour> startedOn;
    /// Advances with every disposal, so a pass caught inside its own step starts no further entries.
    std::uint64_t disposals = 0;
};

} // namespace powder
