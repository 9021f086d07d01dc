#pragma once

namespace powder {

/// Settings of the scene's rendering that every camera reads. Main thread only.
struct RenderSettings {
    /// Whether distance fog is drawn; off unless the scene switches it on.
    static inline bool fog = false;
};

} // namespace powder
