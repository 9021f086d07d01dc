#pragma once

#include <cstdint>

namespace powder {

/// Bounds on what a JSON file may hold before it is parsed into memory.
struct JsonFileLimits {
    /// Files above this many bytes are refused unread: parsed JSON takes many times its text's size.
    std::uintmax_t maxBytes = 64u * 1024u * 1024u;
    /// Arrays and objects nested deeper than this are refused: readers walk them recursively.
    int maxDepth = 128;
};

} // namespace powder
