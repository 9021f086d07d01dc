#pragma once

#include <charconv>

namespace powder {

// Floating-point std::from_chars and std::to_chars, which some standard libraries lack (the libc++ of Debian's
// Emscripten has only the integer ones). Where the library has them these forward to it; elsewhere they give
// the same text and the same values, through the C library's correctly rounded conversions in the classic
// locale.

/// As std::from_chars in the general format: an optional '-', digits with an optional point and exponent, or
/// "inf", "infinity", "nan"; no leading blanks or '+'. `value` is left alone unless the result is ok.
std::from_chars_result FromChars(const char* first, const char* last, double& value);
std::from_chars_result FromChars(const char* first, const char* last, float& value);

/// As std::to_chars without a format: the shortest text that reads back as `value`, fixed or scientific,
/// whichever is shorter (fixed on a tie).
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, float value);
/// As std::to_chars with a format alone: the shortest digits that read back as `value`, in that format.
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format);
/// As std::to_chars with a format and a precision (digits after the point, as printf's "%.*f" and "%.*e").
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision);

namespace internal {
// The conversions built from the C library's, used where the standard library has none; every build has them,
// so that the tests compare them with the standard library's where it has its own.
std::from_chars_result FromCharsFallback(const char* first, const char* last, double& value);
std::from_chars_result FromCharsFallback(const char* first, const char* last, float& value);
std::to_chars_result ToCharsFallback(char* first, char* last, double value);
std::to_chars_result ToCharsFallback(char* first, char* last, float value);
std::to_chars_result ToCharsFallback(char* first, char* last, double value, std::chars_format format);
std::to_chars_result ToCharsFallback(char* first, char* last, float value, std::chars_format format);
std::to_chars_result ToCharsFallback(char* first, char* last, double value, std::chars_format format, int precision);
} // namespace internal

} // namespace powder
