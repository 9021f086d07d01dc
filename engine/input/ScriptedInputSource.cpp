/*
 * Keeps scripted events in lists keyed by poll number and hands over the due lists at each poll.
 */
#include "engine/input/ScriptedInputSource.h"

#include <algorithm>

namespace powder {

void ScriptedInputSource::At(std::uint64_t poll, PointerEvent event) {
    script[std::max(poll, polls)].push_back(event);
}

void ScriptedInputSource::Poll(std::vector<PointerEvent>& events) {
    // First list keyed beyond the current number, so the one filed under this poll itself is
    // included.
    const auto due = script.upper_bound(polls);
    for (auto it = script.begin(); it != due; ++it) {
        events.insert(events.end(), it->second.begin(), it->second.end());
    }
    script.erase(script.begin(), due);
    ++polls;
}

std::size_t ScriptedInputSource::Scheduled() const {
    std::size_t count = 0;
    for (const auto& [poll, events] : script) {
        count += events.size();
    }
    return count;
}

} // namespace powder
