#include "routines/MultipleCoroutine.h"

#include "engine/runtime/Engine.h"
#include "routines/CoroutineUtils.h"

#include <algorithm>

namespace powder {

MultipleCoroutine::~MultipleCoroutine() {
    Dispose();
}

Behaviour& MultipleCoroutine::Host() {
    Behaviour* host = monoBehaviour.Get();
    Behaviour& used = host != nullptr ? *host : CoroutineUtils::CoroutineHandler();
    startedOn = &used;
    return used;
}

void MultipleCoroutine::Forget(Routine routine) {
    const auto it = std::find(currentActiveRoutines.begin(), currentActiveRoutines.end(), routine);
    if (it != currentActiveRoutines.end()) {
        currentActiveRoutines.erase(it);
    }
}

void MultipleCoroutine::StartCoroutines(bool loop) {
    isRunning = true;
    infiniteLoop = loop;
    const Routine top = Host().StartCoroutine(loop ? LoopExecute(ienimeratorFunc) : ChainExecute(ienimeratorFunc));
    currentActiveRoutines.push_back(top);
}

void MultipleCoroutine::Dispose() {
    isRunning = false;
    ++disposals;
    StopAllCoroutines();
}

void MultipleCoroutine::StopAllCoroutines() {
    // Only a host that exists can hold routines to stop; none is made for it.
    Behaviour* host = monoBehaviour.Get();
    if (host == nullptr) {
        host = startedOn.Get();
    }
    if (host == nullptr) {
        host = CoroutineUtils::ExistingHandler();
    }
    if (host == nullptr) {
        return;
    }
    // A copy: stopping a routine frees its body, whose locals may reach back here.
    const std::vector<Routine> handles = currentActiveRoutines;
    for (const Routine& routine : handles) {
        CoroutineUtils::StopCoroutineIfRunning(*host, routine);
    }
}

RoutineBody MultipleCoroutine::ChainExecute(std::vector<Factory>& list) {
    const std::uint64_t begun = disposals;
    std::size_t index = 0;
    for (;;) {
        if (index >= list.size()) {
            if (!infiniteLoop) {
                isRunning = false;
                StopAllCoroutines();
            }
            co_return;
        }
        // A copy: the factory may add entries, and the list may move.
        const Factory factory = list[index++];
        RoutineBody body = factory ? factory() : RoutineBody();
        if (disposals != begun) {
            co_return;
        }
        if (!body) {
            continue;
        }
        const Routine entry = Host().StartCoroutine(std::move(body));
        currentActiveRoutines.push_back(entry);
        // An entry that ended within its start is waited on for one frame, so a pass of such entries never spins.
        co_yield entry;
        Forget(entry);
    }
}

RoutineBody MultipleCoroutine::LoopExecute(std::vector<Factory>& list) {
    for (;;) {
        const Routine pass = Host().StartCoroutine(ChainExecute(list));
        currentActiveRoutines.push_back(pass);
        // A pass that ended within its start is waited on for one frame.
        co_yield pass;
        Forget(pass);
    }
}

} // namespace powder
