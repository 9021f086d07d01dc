#pragma once

#include "utilities/TextFormat.h"

#include <string>
#include <string_view>
#include <vector>

namespace powder {

/// Composite formatting.
class StringExtension {
public:
    /// `value` with each place holder {index[,alignment][:format]} replaced by that argument's text: alignment
    /// pads to its width (on the left when positive, on the right when negative); format is a standard numeric
    /// specifier (D, E, F, G, N, P, X with a precision), invariant culture. "{{" and "}}" write a brace. A
    /// place holder without an argument, or a stray brace, is written as it stands.
    template <class... Args>
    static std::string FormatWith(std::string_view value, const Args&... args) {
        return Format(value, {internal::ToArgument(args)...});
    }

private:
    static std::string Format(std::string_view value, const std::vector<internal::FormatArgument>& args);
};

} // namespace powder
