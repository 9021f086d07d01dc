#pragma once

#include <string>
#include <string_view>

namespace powder {

/// Text helpers.
class StringUtils {
public:
    /// Spaces a name into words: a space goes before every capital letter that follows a small letter, and before
    /// every capital letter (not the first character) that is followed by a small letter. "PowderController" gives
    /// "Powder Controller", "HTMLParser" gives "HTML Parser". UTF-8; letters beyond ASCII are told apart by the
    /// C.UTF-8 locale where the system has it.
    static std::string AddSpaces(std::string_view inputString);
};

} // namespace powder
