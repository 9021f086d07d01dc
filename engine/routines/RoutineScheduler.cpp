#include "engine/routines/RoutineScheduler.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <string>

namespace powder {

namespace {

struct LaterDeadline {
    template <class T>
    bool operator()(const T& a, const T& b) const {
        return a.deadline != b.deadline ? a.deadline > b.deadline : a.sequence > b.sequence;
    }
};

void DestroyChain(RoutineBody::Handle top) {
    while (top) {
        RoutineBody::Handle parent = top.promise().parent;
        top.destroy();
        top = parent;
    }
}

} // namespace

void internal::ReportRoutineError() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an error: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an error");
    }
}

bool Routine::IsRunning() const {
    // A default handle (identity 0) belongs to no scheduler.
    const RoutineScheduler* issuer = RoutineScheduler::Find(scheduler);
    return slot != 0 && issuer != nullptr && issuer->IsRunning(*this);
}

RoutineScheduler::RoutineScheduler() : id(schedulers.Add(this)) {
    // Slot 0 backs the null handle.
    hot.emplace_back();
    hot[0].generation = 0;
    cold.emplace_back();
}

RoutineScheduler::~RoutineScheduler() {
    // Hosts may have gone first: the frames go without a look at them.
    for (Hot& h : hot) {
        if (h.inUse) {
            DestroyChain(std::exchange(h.top, nullptr));
        }
    }
    schedulers.Remove(id);
}

void RoutineScheduler::StopEverything() {
    // By index: destroying a body runs its destructors, which may start routines and grow the table.
    for (std::uint32_t index = 1; index < hot.size(); ++index) {
        if (hot[index].inUse) {
            Stop(Routine(id, index, hot[index].generation));
        }
    }
}

bool RoutineScheduler::IsRunning(Routine routine) const {
    if (routine.scheduler != id || routine.slot == 0 || routine.slot >= hot.size()) {
        return false;
    }
    const Hot& h = hot[routine.slot];
    return h.generation == routine.generation && h.inUse && !h.stopRequested;
}

std::uint32_t RoutineScheduler::Allocate(RoutineHost* host) {
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(hot.size());
        hot.emplace_back();
        cold.emplace_back();
    }
    hot[index].inUse = true;
    Cold& c = cold[index];
    c = Cold{};
    c.host = host;
    if (host != nullptr) {
        c.nextOfHost = host->firstRoutine;
        if (host->firstRoutine != 0) {
            cold[host->firstRoutine].prevOfHost = index;
        }
        host->firstRoutine = index;
    }
    ++running;
    return index;
}

void RoutineScheduler::UnlinkWaiter(std::uint32_t index) {
    const std::uint32_t target = std::exchange(cold[index].waitingOn, 0);
    if (target == 0) {
        return;
    }
    std::uint32_t* link = &cold[target].firstWaiter;
    while (*link != 0 && *link != index) {
        link = &cold[*link].nextWaiter;
    }
    if (*link == index) {
        *link = cold[index].nextWaiter;
    }
    cold[index].nextWaiter = 0;
}

void RoutineScheduler::UnlinkFromHost(std::uint32_t index) {
    Cold& c = cold[index];
    if (c.host == nullptr) {
        return;
    }
    if (c.prevOfHost != 0) {
        cold[c.prevOfHost].nextOfHost = c.nextOfHost;
    } else {
        c.host->firstRoutine = c.nextOfHost;
    }
    if (c.nextOfHost != 0) {
        cold[c.nextOfHost].prevOfHost = c.prevOfHost;
    }
    c.host = nullptr;
    c.prevOfHost = 0;
    c.nextOfHost = 0;
}

void RoutineScheduler::Release(std::uint32_t index) {
    UnlinkWaiter(index);
    UnlinkFromHost(index);
    Cold& c = cold[index];
    c.firstWaiter = 0;
    Hot& h = hot[index];
    // Destroying the frames runs the destructors of the body's locals, which may start or stop routines and so
    // grow the tables: take the chain out of the slot first.
    Handle top = std::exchange(h.top, nullptr);
    h.inUse = false;
    h.resuming = false;
    h.stopRequested = false;
    ++h.generation;
    --running;
    freeSlots.push_back(index);
    DestroyChain(top);
}

Routine RoutineScheduler::Start(RoutineBody body, RoutineHost* host) {
    if (!body) {
        return {};
    }
    const std::uint32_t index = Allocate(host);
    hot[index].top = body.Release();
    const Routine handle(id, index, hot[index].generation);
    Resume(index);
    return handle;
}

void RoutineScheduler::Stop(Routine routine) {
    if (!IsRunning(routine)) {
        return;
    }
    if (hot[routine.slot].resuming) {
        // It is inside its own step: the step runs to its next wait, then the routine goes. It leaves its host
        // now, since the host may be freed before the step ends (destroyed at once from inside the step).
        hot[routine.slot].stopRequested = true;
        UnlinkFromHost(routine.slot);
        return;
    }
    Release(routine.slot);
}

void RoutineScheduler::StopAll(RoutineHost& host) {
    // Freeing a body runs its destructors, which may stop routines or start them in freed slots: a link read
    // before the stop may lead anywhere, so each pass starts from the head. A routine inside its own step is
    // marked and leaves the list, so every pass makes progress.
    while (const std::uint32_t index = host.firstRoutine) {
        Stop(Routine(id, index, hot[index].generation));
        if (host.firstRoutine == index) {
            // Not running by now, yet still listed: it goes from the list all the same.
            UnlinkFromHost(index);
        }
    }
}

void RoutineScheduler::Resume(std::uint32_t index) {
    ++resumes;
    hot[index].resuming = true;
    Handle h = hot[index].top;
    h.resume();
    AfterStep(index, h);
}

void RoutineScheduler::AfterStep(std::uint32_t index, Handle h) {
    using State = RoutineBody::promise_type::State;
    for (;;) {
        // The step may have started routines and grown the tables: index afresh from here on.
        auto& promise = h.promise();
        if (hot[index].stopRequested) {
            break;
        }
        switch (promise.state) {
        case State::NextFrame:
            hot[index].resuming = false;
            nextFrame.push_back(Entry{index, hot[index].generation});
            return;
        case State::FixedStep:
        case State::Wait:
        case State::RoutineEnd:
            hot[index].resuming = false;
            Schedule(index, promise);
            return;
        case State::Nested:
            if (Handle child = Handle::from_address(const_cast<void*>(std::exchange(promise.reported, nullptr)))) {
                child.promise().parent = h;
                hot[index].top = child;
                h = child;
            }
            h.resume();
            continue;
        case State::Done:
            if (Handle parent = promise.parent) {
                h.destroy();
                hot[index].top = parent;
                h = parent;
                h.resume();
                continue;
            }
            hot[index].resuming = false;
            Finish(index);
            return;
        case State::Error:
            break;
        }
        break;
    }
    Release(index);
}

void RoutineScheduler::WaitOn(std::uint32_t index, Routine target) {
    if (!IsRunning(target) || target.slot == index) {
        // Already over (or itself): nothing to wait for beyond the next frame.
        nextFrame.push_back(Entry{index, hot[index].generation});
        return;
    }
    cold[index].waitingOn = target.slot;
    cold[index].nextWaiter = 0;
    // Appended, so that waiters resume in the order they began waiting.
    std::uint32_t* link = &cold[target.slot].firstWaiter;
    while (*link != 0) {
        link = &cold[*link].nextWaiter;
    }
    *link = index;
}

void RoutineScheduler::Schedule(std::uint32_t index, RoutineBody::promise_type& promise) {
    using State = RoutineBody::promise_type::State;
    if (promise.state == State::RoutineEnd) {
        WaitOn(index, *static_cast<const Routine*>(promise.reported));
        return;
    }
    const Entry entry{index, hot[index].generation};
    const WaitInstruction& wait = *static_cast<const WaitInstruction*>(promise.reported);
    switch (wait.GetKind()) {
    case WaitInstruction::Kind::NextFrame:
        nextFrame.push_back(entry);
        break;
    case WaitInstruction::Kind::Seconds:
        timed.push_back(TimedEntry{now + static_cast<double>(wait.GetSeconds()), timedSequence++, frameNow, entry});
        std::push_heap(timed.begin(), timed.end(), LaterDeadline{});
        break;
    case WaitInstruction::Kind::FixedStep:
        fixedStep.push_back(entry);
        break;
    case WaitInstruction::Kind::EndOfFrame:
        endOfFrame.push_back(entry);
        break;
    case WaitInstruction::Kind::RoutineEnd:
        WaitOn(index, wait.GetRoutine());
        break;
    case WaitInstruction::Kind::Custom:
        custom.push_back(CustomEntry{entry, frameNow, wait.GetCustom()});
        break;
    }
}

void RoutineScheduler::Finish(std::uint32_t index) {
    std::vector<Entry> waiters;
    for (std::uint32_t w = cold[index].firstWaiter; w != 0; w = cold[w].nextWaiter) {
        waiters.push_back(Entry{w, hot[w].generation});
    }
    cold[index].firstWaiter = 0;
    for (const Entry& w : waiters) {
        cold[w.slot].waitingOn = 0;
        cold[w.slot].nextWaiter = 0;
    }
    Release(index);
    for (const Entry& w : waiters) {
        if (Live(w)) {
            Resume(w.slot);
        }
    }
}

void RoutineScheduler::ResumeAll(std::vector<Entry>& due) {
    // Released slots advance their generation, so a live entry is a routine still waiting here. The common
    // cases, a body that waits for the next frame or the next fixed step again, are filed without leaving this
    // loop.
    // Counted here and added once: a member would be written back around every resume.
    std::uint64_t resumed = 0;
    for (std::size_t i = 0; i < due.size(); ++i) {
        const Entry e = due[i];
        if (hot[e.slot].generation != e.generation) {
            continue;
        }
        ++resumed;
        hot[e.slot].resuming = true;
        // Not const: the Coroutines TS's handles resume only through a mutable one.
        Handle h = hot[e.slot].top;
        h.resume();
        Hot& after = hot[e.slot];
        const auto& promise = h.promise();
        if (!after.stopRequested) {
            if (promise.state == RoutineBody::promise_type::State::NextFrame) {
                after.resuming = false;
                nextFrame.push_back(e);
                continue;
            }
            // So is a body that waits for the next fixed step again (a value tween stepping with physics).
            if (promise.state == RoutineBody::promise_type::State::FixedStep) {
                after.resuming = false;
                fixedStep.push_back(e);
                continue;
            }
        }
        AfterStep(e.slot, h);
    }
    resumes += resumed;
    due.clear();
}

void RoutineScheduler::BeginFrame() {
    // What waited during the last frame is due in this one; what waits from now on, in the next.
    nextFrameDue.swap(nextFrame);
}

void RoutineScheduler::ResumeFixedStep() {
    fixedStepScratch.swap(fixedStep);
    ResumeAll(fixedStepScratch);
}

void RoutineScheduler::ResumeFrame() {
    ResumeAll(nextFrameDue);

    // Waits reported in this very frame are due in a later one, whatever their length.
    std::vector<TimedEntry> heldBack;
    while (!timed.empty() && timed.front().deadline <= now) {
        std::pop_heap(timed.begin(), timed.end(), LaterDeadline{});
        const TimedEntry t = timed.back();
        timed.pop_back();
        if (!Live(t.entry)) {
            continue;
        }
        if (t.frame >= frameNow) {
            heldBack.push_back(t);
            continue;
        }
        Resume(t.entry.slot);
    }
    for (const TimedEntry& t : heldBack) {
        timed.push_back(t);
        std::push_heap(timed.begin(), timed.end(), LaterDeadline{});
    }

    customScratch.swap(custom);
    for (std::size_t i = 0; i < customScratch.size(); ++i) {
        CustomEntry& c = customScratch[i];
        if (!Live(c.entry)) {
            continue;
        }
        if (c.frame >= frameNow || c.wait->KeepWaiting()) {
            custom.push_back(std::move(c));
            continue;
        }
        // The query itself may have stopped the routine.
        if (Live(c.entry)) {
            Resume(c.entry.slot);
        }
    }
    customScratch.clear();
}

void RoutineScheduler::ResumeEndOfFrame() {
    endOfFrameScratch.swap(endOfFrame);
    ResumeAll(endOfFrameScratch);
}

} // namespace powder
