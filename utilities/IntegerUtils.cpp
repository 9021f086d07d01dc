#include "utilities/IntegerUtils.h"

#include "utilities/StringExtension.h"

#include <cmath>

namespace powder {

std::string IntegerUtils::ToOrdinal(int num) {
    // The tens digit is taken in single precision, so numbers beyond 2^24 are rounded first.
    const float tens = std::fmod(std::floor(static_cast<float>(num) / 10.0f), 10.0f);
    const char* suffix = "th";
    if (tens != 1.0f) {
        switch (num % 10) {
        case 3:
            suffix = "rd";
            break;
        case 2:
            suffix = "nd";
            break;
        case 1:
            suffix = "st";
            break;
        default:
            break;
        }
    }
    return StringExtension::FormatWith("{0}{1}", num, suffix);
}

} // namespace powder
