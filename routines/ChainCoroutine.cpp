#include "routines/ChainCoroutine.h"

#include "engine/runtime/Engine.h"
#include "routines/CoroutineUtils.h"

namespace powder {

namespace {

/// Where in the frame loop a looped pass began: a pass that ends at the same mark never waited.
struct PassMark {
    std::uint64_t frame = 0;
    double fixedTime = 0;
    bool inFixedStep = false;

    static PassMark Now() {
        const Engine& engine = Engine::Active();
        return PassMark{engine.frameCount, engine.fixedTime, engine.InFixedStep()};
    }
    friend bool operator==(const PassMark&, const PassMark&) = default;
};

} // namespace

ChainCoroutine::~ChainCoroutine() {
    StopCoroutine();
}

void ChainCoroutine::Start() {
    StartRun(false);
}

void ChainCoroutine::StartLooped() {
    StartRun(true);
}

void ChainCoroutine::StartRun(bool looped) {
    if (isRunning) {
        StopCoroutine();
    }
    // Set before the routine starts: a chain whose entries never wait ends inside the start and clears it.
    isRunning = true;
    ++run;
    Behaviour* host = monoBehaviour.Get();
    Behaviour& on = host != nullptr ? *host : CoroutineUtils::CoroutineHandler();
    startedOn = &on;
    chainRoutine = on.StartCoroutine(ChainExecute(coroutineFunc, looped));
}

void ChainCoroutine::StopCoroutine() {
    isRunning = false;
    ++run;
    Behaviour* host = monoBehaviour.Get();
    if (host == nullptr) {
        host = startedOn.Get();
    }
    if (host == nullptr) {
        host = CoroutineUtils::ExistingHandler();
    }
    if (host != nullptr) {
        CoroutineUtils::StopCoroutineIfRunning(*host, chainRoutine);
    }
}

RoutineBody ChainCoroutine::ChainExecute(std::vector<Factory>& iEnumeratorsToExec, bool looped) {
    const std::uint64_t myRun = run;
    std::size_t index = 0;
    PassMark passBegan = PassMark::Now();
    for (;;) {
        if (index >= iEnumeratorsToExec.size()) {
            if (!looped || iEnumeratorsToExec.empty()) {
                if (run == myRun) {
                    isRunning = false;
                }
                co_return;
            }
            index = 0;
            if (PassMark::Now() == passBegan) {
                co_yield nullptr;
            }
            passBegan = PassMark::Now();
        }
        // A copy: the entry may add entries, and the list may move.
        const Factory entry = iEnumeratorsToExec[index++];
        RoutineBody body = entry ? entry() : RoutineBody();
        if (run != myRun) {
            // The factory stopped or restarted this chain.
            co_return;
        }
        if (body) {
            co_yield std::move(body);
        }
    }
}

RoutineBody ChainCoroutine::YieldInstructionEnumerator(WaitInstruction yieldInstruction) {
    co_yield yieldInstruction;
}

RoutineBody ChainCoroutine::ActionEnumerator(std::function<void()> action) {
    if (action) {
        action();
    }
    co_return;
}

} // namespace powder
