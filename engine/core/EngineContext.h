#pragma once

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace powder {

class LogCapture;

/// What one engine owns at the bottom layer: the handle table of the objects made in it and their instance ids,
/// the random generator, the log (captures and sink) and every `EngineLocal` value. Each Engine is one; each
/// thread has one more of its own, made on first use and gone with the thread, for work outside any engine
/// (assets built by a tool, objects of a plain unit test). Handles carry their context's id, so a handle of one
/// engine never reads an object of another, whichever is active, and reads its object for as long as the object
/// lives, even past its engine.
///
/// The static entry points (Random, Log, EngineLocal, and through them Time, the routine toolkit, pools and
/// singletons) act on the active context of the calling thread: the one named by the innermost live `Scope`,
/// else the thread's own. An engine opens a scope on itself for its frame, its hooks, its loads, copies and
/// destructions, its rendering and its buttons' clicks; code that calls a static entry point outside those
/// names its engine with a scope of its own. What ties an engine to the world outside (where its log lines go,
/// a replaced clock, the analytics destination) falls back, where the engine set none, to what its thread set
/// outside any engine, so a test can set it up around the engines it makes. The state of a context is used by
/// one thread at a time, except its log, which any thread may write.
class EngineContext {
public:
    EngineContext();
    virtual ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    /// Makes `context` the calling thread's active context while alive; scopes nest, in stack order. A scope
    /// whose context is destroyed before it ends names none from then on: the thread's own context stands in.
    class Scope {
    public:
        explicit Scope(EngineContext& context) : context(&context), outer(innermost) {
            innermost = this;
            active = &context;
        }
        ~Scope() {
            innermost = outer;
            active = outer != nullptr ? outer->context : nullptr;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        friend class EngineContext;
        EngineContext* context;
        Scope* outer;
    };

    /// The context of the engine whose work runs on this thread; the thread's own when none does.
    static EngineContext& Active() { return active != nullptr ? *active : ThreadOwn(); }
    /// The calling thread's own context, for work outside any engine.
    static EngineContext& ThreadOwn();
    /// The live context with that id; null for 0 and for one that has gone.
    static EngineContext* Find(std::uint32_t id) {
        const internal::ObjectTable* table = internal::ObjectTable::Find(id);
        return table != nullptr ? table->Owner() : nullptr;
    }

    /// The id that handles of this context's objects carry (its table's); never 0, never reused while a handle
    /// could hold it.
    std::uint32_t Id() const { return objects->Id(); }
    /// Whether this context is an engine that runs scenes, rather than a thread's own.
    bool HostsScenes() const { return hostsScenes; }

    internal::ObjectTable& Objects() { return *objects; }
    const internal::ObjectTable& Objects() const { return *objects; }

    /// The context's copy of a piece of state (see `EngineLocal`), made by `make(self)` on first use and
    /// destroyed with the context, newest first.
    void* LocalState(std::size_t key, std::shared_ptr<void> (*make)(const void*), const void* self) {
        if (key < locals.size() && locals[key]) {
            return locals[key].get();
        }
        return MakeLocalState(key, make, self);
    }

protected:
    /// For engines: a context that runs scenes.
    struct Hosting {};
    explicit EngineContext(Hosting);

    /// Drops the local state, newest first; an engine calls it once its scenes are gone, while its own
    /// context still stands (a value's destructor may reach other values).
    void ClearLocalState();

private:
    friend class Log;
    friend class LogCapture;
    friend class Object;
    friend class Random;

    void* MakeLocalState(std::size_t key, std::shared_ptr<void> (*make)(const void*), const void* self);

    static inline constinit thread_local EngineContext* active = nullptr;
    static inline constinit thread_local Scope* innermost = nullptr;

    bool hostsScenes = false;
    /// Its own, but left behind when the context goes while objects made in it live on (see `ObjectTable`).
    internal::ObjectTable* objects;
    std::uint64_t nextInstanceId = 1;
    Random::State random;

    /// The log's part: written under its lock, since any thread may log into any context.
    std::mutex logMutex;
    Log::Sink logSink;
    std::vector<LogCapture*> logCaptures;

    /// Values by their `EngineLocal`'s key, and the keys in the order the values were made.
    std::vector<std::shared_ptr<void>> locals;
    std::vector<std::size_t> localOrder;
};

namespace internal {
/// A key for a new `EngineLocal`: one per variable, for the life of the process.
std::size_t NewLocalKey();
} // namespace internal

} // namespace powder
