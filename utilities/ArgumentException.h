#pragma once

#include <stdexcept>
#include <string>

namespace powder {

/// The argument errors the utility library raises: a missing or unusable argument. The message names the
/// argument ("source", "selector") or says what is wrong with it.
class ArgumentException : public std::invalid_argument {
public:
    /// The message of an argument error that says nothing more.
    static constexpr const char* defaultMessage = "Value does not fall within the expected range.";

    ArgumentException() : std::invalid_argument(defaultMessage) {}
    explicit ArgumentException(const std::string& message) : std::invalid_argument(message) {}
};

} // namespace powder
