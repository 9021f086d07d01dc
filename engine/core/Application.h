#pragma once

#include <string_view>

namespace powder {

/// The running program as game code sees it.
class Application {
public:
    /// The program's version, as the build configured it from the project version ("0.1.0").
    static std::string_view Version();
};

} // namespace powder
