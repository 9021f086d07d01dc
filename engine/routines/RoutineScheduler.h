#pragma once

#include "engine/core/Issuers.h"
#include "engine/routines/Routine.h"
#include "engine/routines/RoutineHost.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace powder {

/// Owns every running routine and resumes each at the point of the frame its wait names. Routines live in
/// slots reached by index and generation; the wait lists are flat arrays swapped each pass, so a resume
/// allocates nothing and a stopped routine's stale entries are skipped.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// The live scheduler with that id; null for 0 and for one that has gone.
    static RoutineScheduler* Find(std::uint32_t id) { return schedulers.Find(id); }
    /// This scheduler's identity, carried by the handles it gives out: a handle of another scheduler never reads as
    /// running here, even after that one is gone and this one took its place, and a handle finds its own
    /// scheduler whichever engine is active.
    std::uint32_t Id() const { return id; }

    /// Runs the body's first step at once and returns its handle (null when the body ended in that step).
    Routine Start(RoutineBody body, RoutineHost* host);
    /// Stops the routine: it never resumes and runs no more of its body. Stopping an ended routine does nothing.
    void Stop(Routine routine);
    void StopAll(RoutineHost& host);
    /// Stops every routine, hosted or not, as `Stop` does; their hosts must still be alive.
    void StopEverything();
    bool IsRunning(Routine routine) const;
    /// The host of a running routine; null for an ended one or one without a host.
    RoutineHost* HostOf(Routine routine) const { return IsRunning(routine) ? cold[routine.slot].host : nullptr; }
    std::size_t RunningCount() const { return running; }
    /// Routine steps resumed so far (a first step at the start included).
    std::uint64_t Resumes() const { return resumes; }

    /// Called by the frame loop: at the start of a frame (what waited for the next frame becomes due), after
    /// each fixed step, after Update (next-frame, elapsed timed and finished custom waits) and at the frame's end.
    void BeginFrame();
    void ResumeFixedStep();
    void ResumeFrame();
    void ResumeEndOfFrame();

    /// Clock the timed waits read when a routine reports one.
    void SetClock(double time, std::uint64_t frame) {
        now = time;
        frameNow = frame;
    }

private:
    using Handle = RoutineBody::Handle;

    /// What every resume reads, kept small and apart from the rest so the resume loop stays in cache.
    struct Hot {
        Handle top;
        std::uint32_t generation = 1;
        bool inUse = false;
        bool resuming = false;
        bool stopRequested = false;
    };
    struct Cold {
        RoutineHost* host = nullptr;
        std::uint32_t prevOfHost = 0;
        std::uint32_t nextOfHost = 0;
        /// Routines waiting for this one to end, linked through `nextWaiter`.
        std::uint32_t firstWaiter = 0;
        std::uint32_t nextWaiter = 0;
        std::uint32_t waitingOn = 0;
    };
    struct Entry {
        std::uint32_t slot;
        std::uint32_t generation;
    };
    struct TimedEntry {
        double deadline;
        std::uint64_t sequence;
        std::uint64_t frame;
        Entry entry;
    };
    struct CustomEntry {
        Entry entry;
        std::uint64_t frame;
        std::shared_ptr<CustomWait> wait;
    };

    std::uint32_t Allocate(RoutineHost* host);
    void Release(std::uint32_t slot);
    /// Advances the routine until it reports a wait or ends; then files it under that wait.
    void Resume(std::uint32_t slot);
    /// Files the routine after a step of its body `h`: under its wait, into a nested body, or out.
    void AfterStep(std::uint32_t slot, Handle h);
    void Schedule(std::uint32_t slot, RoutineBody::promise_type& promise);
    /// Files the routine to resume when `target` has run to its end.
    void WaitOn(std::uint32_t slot, Routine target);
    void Finish(std::uint32_t slot);
    bool Live(const Entry& entry) const { return hot[entry.slot].generation == entry.generation; }
    void ResumeAll(std::vector<Entry>& due);
    void UnlinkWaiter(std::uint32_t slot);
    /// Takes the routine out of its host's list; it then has no host.
    void UnlinkFromHost(std::uint32_t slot);

    static inline constinit internal::Issuers<RoutineScheduler> schedulers;
    std::uint32_t id;

    std::vector<Hot> hot;
    std::vector<Cold> cold;
    std::vector<std::uint32_t> freeSlots;
    std::size_t running = 0;
    std::uint64_t resumes = 0;

    std::vector<Entry> nextFrame, nextFrameDue;
    std::vector<Entry> fixedStep, fixedStepScratch;
    std::vector<Entry> endOfFrame, endOfFrameScratch;
    std::vector<TimedEntry> timed;
    std::vector<CustomEntry> custom, customScratch;
    std::uint64_t timedSequence = 0;
    double now = 0;
    std::uint64_t frameNow = 0;
};

} // namespace powder
