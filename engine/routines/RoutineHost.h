#pragma once

#include <cstdint>

namespace powder {

class RoutineScheduler;

/// What routines run on: they stop with their host. The host keeps the head of its routines in the scheduler's
/// list, so stopping all of one host's routines walks only those.
class RoutineHost {
protected:
    RoutineHost() = default;
    ~RoutineHost() = default;
    RoutineHost(const RoutineHost&) = delete;
    RoutineHost& operator=(const RoutineHost&) = delete;

    bool HostsRoutines() const { return firstRoutine != 0; }

private:
    friend class RoutineScheduler;
    std::uint32_t firstRoutine = 0;
};

} // namespace powder
