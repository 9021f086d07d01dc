#include "engine/core/EngineContext.h"

#include "engine/core/LogCapture.h"

#include <atomic>
#include <utility>

namespace powder {

namespace {

/// The thread's own context, made when first asked for and gone when the thread ends. A plain pointer, so that
/// code running after that (a static destructor that logs) still finds one: made again then, and left to the end
/// of the process.
constinit thread_local EngineContext* threadOwn = nullptr;

struct ThreadOwnReaper {
    ~ThreadOwnReaper() { delete std::exchange(threadOwn, nullptr); }
};
thread_local ThreadOwnReaper reaper;

} // namespace

EngineContext::EngineContext() : objects(new internal::ObjectTable(*this)), random(Random::StateFromSystem()) {}

EngineContext::EngineContext(Hosting) : EngineContext() {
    hostsScenes = true;
}

EngineContext::~EngineContext() {
    ClearLocalState();
    // Scopes of this thread that still name this context name none from now on.
    for (Scope* scope = innermost; scope != nullptr; scope = scope->outer) {
        if (scope->context == this) {
            scope->context = nullptr;
        }
    }
    if (active == this) {
        active = nullptr;
    }
    {
        const std::lock_guard lock(logMutex);
        for (LogCapture* capture : logCaptures) {
            capture->context = 0;
        }
        logCaptures.clear();
    }
    // Handles to objects outliving the context (an asset kept past its engine) go on working until those go.
    objects->Orphan();
}

EngineContext& EngineContext::ThreadOwn() {
    if (threadOwn == nullptr) {
        threadOwn = new EngineContext();
        // Named here so that it is made, and ends the context with the thread.
        static_cast<void>(&reaper);
    }
    return *threadOwn;
}

void* EngineContext::MakeLocalState(std::size_t key, std::shared_ptr<void> (*make)(const void*), const void* self) {
    if (key >= locals.size()) {
        locals.resize(key + 1);
    }
    // Made before it is stored: making one value may read others and grow the table.
    std::shared_ptr<void> value = make(self);
    locals[key] = std::move(value);
    localOrder.push_back(key);
    return locals[key].get();
}

void EngineContext::ClearLocalState() {
    while (!localOrder.empty()) {
        const std::size_t key = localOrder.back();
        localOrder.pop_back();
        // Moved out first, so that a destructor reading this value again makes a fresh one rather than reading
        // a half-destroyed one.
        std::shared_ptr<void> value = std::move(locals[key]);
        value.reset();
    }
    locals.clear();
}

std::size_t internal::NewLocalKey() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace powder
