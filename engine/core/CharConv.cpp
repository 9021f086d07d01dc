#include "engine/core/CharConv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define POWDER_STD_FLOAT_CHARCONV 1
#else
#define POWDER_STD_FLOAT_CHARCONV 0
#endif

namespace powder {

namespace {

bool StartsWithNoCase(const char* first, const char* last, const char* word) {
    const std::size_t length = std::strlen(word);
    if (static_cast<std::size_t>(last - first) < length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const char c = first[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != word[i]) {
            return false;
        }
    }
    return true;
}

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

/// Where the general format's subject starting at `first` ends; `first` when there is none.
const char* SubjectEnd(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    if (StartsWithNoCase(p, last, "infinity")) {
        return p + 8;
    }
    if (StartsWithNoCase(p, last, "inf")) {
        return p + 3;
    }
    if (StartsWithNoCase(p, last, "nan")) {
        p += 3;
        // An optional "(n-char-sequence)".
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (Digit(*q) || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_')) {
                ++q;
            }
            if (q != last && *q == ')') {
                return q + 1;
            }
        }
        return p;
    }
    int digits = 0;
    while (p != last && Digit(*p)) {
        ++p;
        ++digits;
    }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && Digit(*p)) {
            ++p;
            ++digits;
        }
    }
    if (digits == 0) {
        return first;
    }
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        if (q != last && Digit(*q)) {
            while (q != last && Digit(*q)) {
                ++q;
            }
            p = q;
        }
    }
    return p;
}

template <typename T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    const char* end = SubjectEnd(first, last);
    if (end == first) {
        return {first, std::errc::invalid_argument};
    }
    const std::string subject(first, end);
    errno = 0;
    char* stop = nullptr;
    const T parsed = std::is_same_v<T, float> ? static_cast<T>(std::strtof(subject.c_str(), &stop))
                                              : static_cast<T>(std::strtod(subject.c_str(), &stop));
    // The C library reports subnormal results as out of range too; charconv only those that round to zero or
    // to infinity.
    if (errno == ERANGE && (parsed == 0 || parsed - parsed != 0)) {
        return {end, std::errc::result_out_of_range};
    }
    value = parsed;
    return {end, std::errc()};
}

std::to_chars_result Copy(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size()) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

/// The shortest significant digits that read back as `value` (finite, not negative) and the decimal exponent
/// of the first.
template <typename T>
void ShortestDigits(T value, std::string& digits, int& exponent) {
    const int most = std::is_same_v<T, float> ? 9 : 17;
    char text[64];
    for (int precision = 1; precision <= most; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
        const T back = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text, nullptr))
                                                : static_cast<T>(std::strtod(text, nullptr));
        if (back == value || precision == most) {
            break;
        }
    }
    const char* e = std::strchr(text, 'e');
    digits.clear();
    for (const char* p = text; p != e; ++p) {
        if (*p != '.') {
            digits += *p;
        }
    }
    exponent = std::atoi(e + 1);
    // Trailing zeros are no part of the shortest form ("1e+10", not "1.0e+10").
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
}

std::string Scientific(const std::string& digits, int exponent) {
    std::string text(1, digits[0]);
    if (digits.size() > 1) {
        text += '.';
        text.append(digits, 1);
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return text + tail;
}

std::string Fixed(double value, const std::string& digits, int exponent) {
    const int count = static_cast<int>(digits.size());
    if (exponent >= count - 1) {
        // An integer: its exact digits are never longer than the shortest ones padded with zeros, and on a tie
        // the exact value wins (1e23 is "99999999999999991611392").
        std::vector<char> exact(static_cast<std::size_t>(exponent) + 8);
        std::snprintf(exact.data(), exact.size(), "%.0f", value);
        return exact.data();
    }
    if (exponent >= 0) {
        return digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
}

/// The text of a value that has no digits, or none of its own: infinities, NaN and zeros.
bool Special(double value, std::string& text) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) {
        text = sign + "nan";
    } else if (std::isinf(value)) {
        text = sign + "inf";
    } else if (value == 0) {
        text = sign + "0";
    } else {
        return false;
    }
    return true;
}

template <typename T>
std::to_chars_result Shortest(char* first, char* last, T value, bool scientific, bool fixed) {
    std::string text;
    if (Special(static_cast<double>(value), text)) {
        if (scientific && !fixed && text.back() == '0') {
            text += "e+00";
        }
        return Copy(first, last, text);
    }
    std::string digits;
    int exponent = 0;
    ShortestDigits(std::fabs(value), digits, exponent);
    const std::string sign = std::signbit(value) ? "-" : "";
    const std::string inScientific = Scientific(digits, exponent);
    const std::string inFixed = Fixed(std::fabs(static_cast<double>(value)), digits, exponent);
    if (scientific && !fixed) {
        return Copy(first, last, sign + inScientific);
    }
    if (fixed && !scientific) {
        return Copy(first, last, sign + inFixed);
    }
    return Copy(first, last, sign + (inScientific.size() < inFixed.size() ? inScientific : inFixed));
}

} // namespace

namespace internal {

std::from_chars_result FromCharsFallback(const char* first, const char* last, double& value) {
    return Parse(first, last, value);
}
std::from_chars_result FromCharsFallback(const char* first, const char* last, float& value) {
    return Parse(first, last, value);
}
std::to_chars_result ToCharsFallback(char* first, char* last, double value) {
    return Shortest(first, last, value, true, true);
}
std::to_chars_result ToCharsFallback(char* first, char* last, float value) {
    return Shortest(first, last, value, true, true);
}
std::to_chars_result ToCharsFallback(char* first, char* last, double value, std::chars_format format) {
    return Shortest(first, last, value, format == std::chars_format::scientific, format == std::chars_format::fixed);
}
std::to_chars_result ToCharsFallback(char* first, char* last, float value, std::chars_format format) {
    return Shortest(first, last, value, format == std::chars_format::scientific, format == std::chars_format::fixed);
}
std::to_chars_result ToCharsFallback(char* first, char* last, double value, std::chars_format format, int precision) {
    std::string text;
    if (Special(value, text) && text.back() != '0') {
        return Copy(first, last, text);
    }
    const char* pattern = format == std::chars_format::fixed ? "%.*f" : "%.*e";
    std::vector<char> buffer(static_cast<std::size_t>(std::snprintf(nullptr, 0, pattern, precision, value)) + 1);
    std::snprintf(buffer.data(), buffer.size(), pattern, precision, value);
    return Copy(first, last, buffer.data());
}

} // namespace internal

#if POWDER_STD_FLOAT_CHARCONV

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format) {
    return std::to_chars(first, last, value, format);
}
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format) {
    return std::to_chars(first, last, value, format);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
    return std::to_chars(first, last, value, format, precision);
}

#else

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return internal::FromCharsFallback(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return internal::FromCharsFallback(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value) {
    return internal::ToCharsFallback(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
    return internal::ToCharsFallback(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format) {
    return internal::ToCharsFallback(first, last, value, format);
}
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format) {
    return internal::ToCharsFallback(first, last, value, format);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
    return internal::ToCharsFallback(first, last, value, format, precision);
}

#endif

} // namespace powder
