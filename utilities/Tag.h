#pragma once

namespace powder {

/// Tag names the engine defines.
struct Tag {
    /// The tag of every object not given another.
    static constexpr const char* Untagged = "Untagged";
};

} // namespace powder
