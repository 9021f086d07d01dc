#pragma once

#include <string>

namespace powder {

/// Integer helpers.
class IntegerUtils {
public:
    /// The number with its English ordinal suffix: 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 101st, 111th.
    static std::string ToOrdinal(int num);
};

} // namespace powder
