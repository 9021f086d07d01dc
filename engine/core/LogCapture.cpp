#include "engine/core/LogCapture.h"

#include "engine/core/EngineContext.h"

#include <algorithm>

namespace powder {

LogCapture::LogCapture() : LogCapture(EngineContext::Active()) {}

LogCapture::LogCapture(EngineContext& context) {
    Log::Attach(*this, context);
}

LogCapture::~LogCapture() {
    // The log holds a raw pointer to this object, so it must go before entries is destroyed.
    Log::Detach(*this);
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(entries.begin(), entries.end(),
                       [text](const Log::Entry& entry) { return entry.text.find(text) != std::string::npos; });
}

std::size_t LogCapture::Count(Log::Level level) const {
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(),
                                                  [level](const Log::Entry& entry) { return entry.level == level; }));
}

} // namespace powder
