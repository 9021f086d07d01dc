#include "utilities/TextFormat.h"

#include "engine/core/CharConv.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace powder::internal {

namespace {

/// The significant digits of a finite, non-zero magnitude and its decimal exponent (value = d.ddd x 10^exponent).
struct Digits {
    std::string digits;
    int exponent = 0;
};

template <class F>
Digits ShortestDigits(F magnitude) {
    char buffer[64];
    const auto result = ToChars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    Digits out;
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            out.digits += c;
        }
    }
    out.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    return out;
}

// The sign is always written, and zeros pad up to minDigits without ever cutting: (5, 2) gives
// "+05", (-5, 3) gives "-005", (120, 2) gives "+120".
std::string Exponent(int exponent, int minDigits) {
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits) {
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    return (exponent < 0 ? "-" : "+") + digits;
}

template <class F>
std::string FormatShortest(F value, int precision) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss, so -0.0
    // gives "-0".
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) {
        return sign + "0";
    }
    const Digits d = ShortestDigits(std::fabs(value));
    const int count = static_cast<int>(d.digits.size());
    // Where the decimal point falls, counted in digits from the first one.
    const int scale = d.exponent + 1;
    // With precision 15, 1E+15 has scale 16 and takes an exponent, while the 16-digit
    // 1234567890123456 also has scale 16 but stays fixed, because all its digits are significant.
    // At the low end 0.0001 has scale -3 and stays fixed; 0.00001 has scale -4 and becomes
    // "1E-05".
    if (scale > std::max(count, precision) || scale < -3) {
        std::string out = sign + d.digits.substr(0, 1);
        if (count > 1) {
            out += "." + d.digits.substr(1);
        }
        return out + "E" + Exponent(d.exponent, 2);
    }
    // 0.0015 has digits "15" and scale -2, so two zeros go between the point and the digits.
    if (scale <= 0) {
        return sign + "0." + std::string(static_cast<std::size_t>(-scale), '0') + d.digits;
    }
    // A whole number whose trailing zeros were dropped: 1200 has digits "12" and scale 4, so two
    // zeros are put back.
    if (scale >= count) {
        return sign + d.digits + std::string(static_cast<std::size_t>(scale - count), '0');
    }
    return sign + d.digits.substr(0, static_cast<std::size_t>(scale)) + "." +
           d.digits.substr(static_cast<std::size_t>(scale));
}

/// The decimal number whole.fraction cut to `decimals` digits after the point, the midpoint rounded away from
/// zero; `fraction` must hold more than `decimals` digits.
std::string RoundDecimal(std::string whole, const std::string& fraction, int decimals) {
    // The first dropped digit alone decides, since a 5 there means at least half.
    const bool roundUp = fraction[static_cast<std::size_t>(decimals)] >= '5';
    std::string kept = whole + fraction.substr(0, static_cast<std::size_t>(decimals));
    if (roundUp) {
        // The carry runs left through the nines. For 9.996 at two decimals, "999" becomes "000"
        // and then gains a leading 1, giving "1000".
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
            kept[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            kept.insert(kept.begin(), '1');
        } else {
            ++kept[static_cast<std::size_t>(i)];
        }
    }
    // Counted from the right, because a carry may have made the whole part longer: "1000" with two
    // decimals splits into "10" and "00".
    const std::size_t wholeLength = kept.size() - static_cast<std::size_t>(decimals);
    std::string out = kept.substr(0, wholeLength);
    if (decimals > 0) {
        out += "." + kept.substr(wholeLength);
    }
    return out;
}

// Printing this many digits beyond the ones kept tells an exact midpoint from a double merely near one.
constexpr int guardDigits = 30;

/// |value| with `decimals` digits after the point, the midpoint rounded away from zero.
std::string FixedMagnitude(double magnitude, int decimals) {
    char buffer[512];
    const auto result =
        ToChars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, decimals + guardDigits);
    const std::string text(buffer, result.ptr);
    const std::size_t point = text.find('.');
    return RoundDecimal(text.substr(0, point), text.substr(point + 1), decimals);
}

/// |value| as d.ddd with `decimals` digits and its exponent, the midpoint rounded away from zero.
std::pair<std::string, int> ScientificMagnitude(double magnitude, int decimals) {
    char buffer[256];
    const auto result =
        ToChars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, decimals + guardDigits);
    const std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string mantissa = RoundDecimal(text.substr(0, 1), text.substr(2, e - 2), decimals);
    if (mantissa.starts_with("10")) {
        // 9.99... rounded up to 10: one more power of ten, and the digits are a one and zeros.
        ++exponent;
        mantissa = "1" + (decimals > 0 ? "." + std::string(static_cast<std::size_t>(decimals), '0') : "");
    }
    return {mantissa, exponent};
}

bool IsZeroText(std::string_view text) {
    for (char c : text) {
        if (c != '0' && c != '.' && c != ',') {
            return false;
        }
    }
    return true;
}

// Expects text without a sign, as a minus would be counted as a digit. A comma goes wherever a
// multiple of three whole digits remains: "1234567.89" gives "1,234,567.89".
std::string Grouped(const std::string& fixed) {
    const std::size_t point = fixed.find('.');
    const std::string whole = fixed.substr(0, point);
    std::string out;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) {
            out += ',';
        }
        out += whole[i];
    }
    return point == std::string::npos ? out : out + fixed.substr(point);
}

std::string Signed(double value, const std::string& magnitude) {
    // A value that rounds to zero is written without its sign.
    return value < 0 && !IsZeroText(magnitude) ? "-" + magnitude : magnitude;
}

} // namespace

std::string FormatInvariant(double value) {
    return FormatShortest(value, 15);
}

// The search for digits stays in float: 0.1f gives "0.1", whereas widening it to double first
// would bring out the digits of its rounding error.
std::string FormatInvariant(float value) {
    return FormatShortest(value, 7);
}

std::string ApplyFormat(const FormatArgument& argument, std::string_view specifier) {
    if (!argument.isNumber || specifier.empty()) {
        return argument.text;
    }
    // ASCII letters differ between cases only in bit 0x20. The case asked for is kept in `lower`
    // for the hexadecimal digits and the exponent letter.
    const char kind = static_cast<char>(specifier[0] & ~0x20); // upper case
    const bool lower = (specifier[0] & 0x20) != 0;
    int precision = -1;
    if (specifier.size() > 1) {
        int parsed = 0;
        const auto result = std::from_chars(specifier.data() + 1, specifier.data() + specifier.size(), parsed);
        // The whole rest of the specifier must be a number, so "F2x" falls back to the default
        // text. The limit of 99 also bounds what the fixed-size buffers have to hold.
        if (result.ec != std::errc() || result.ptr != specifier.data() + specifier.size() || parsed > 99) {
            return argument.text;
        }
        precision = parsed;
    }
    const double value = argument.number;
    if (!std::isfinite(value)) {
        return argument.text;
    }
    switch (kind) {
    case 'D': {
        if (!argument.isIntegral) {
            return argument.text;
        }
        // Works on the text rather than on the double, which cannot hold every 64-bit integer
        // exactly. Zeros go in after the sign: -5 under D3 gives "-005".
        const bool negative = argument.text.starts_with('-');
        std::string digits = negative ? argument.text.substr(1) : argument.text;
        if (static_cast<int>(digits.size()) < precision) {
            digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
        }
        return (negative ? "-" : "") + digits;
    }
    case 'X': {
        if (!argument.isIntegral) {
            return argument.text;
        }
        // Keeps only the bits of the original type, so a 4-byte -1 gives eight F digits. Eight
        // bytes are handled apart because shifting a 64-bit value by 64 is undefined.
        const std::uint64_t mask =
            argument.byteWidth >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * argument.byteWidth)) - 1;
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, argument.bits & mask, 16);
        std::string digits(buffer, result.ptr);
        if (!lower) {
            for (char& c : digits) {
                c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
            }
        }
        if (static_cast<int>(digits.size()) < precision) {
            digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
        }
        return digits;
    }
    case 'F':
        return Signed(value, FixedMagnitude(std::fabs(value), precision < 0 ? 2 : precision));
    case 'N':
        return Signed(value, Grouped(FixedMagnitude(std::fabs(value), precision < 0 ? 2 : precision)));
    case 'P':
        // The scaling comes before the rounding, so the precision counts decimals of the
        // percentage: 0.1234 gives "12.34 %".
        return Signed(value, Grouped(FixedMagnitude(std::fabs(value) * 100.0, precision < 0 ? 2 : precision))) + " %";
    case 'E': {
        // 12345.678 under E2 gives "1.23E+004".
        const auto [mantissa, exponent] = ScientificMagnitude(std::fabs(value), precision < 0 ? 6 : precision);
        return Signed(value, mantissa) + (lower ? "e" : "E") + Exponent(exponent, 3);
    }
    case 'G':
        return argument.text;
    default:
        return argument.text;
    }
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        // Every byte but the continuation bytes (10xxxxxx) starts a character.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

} // namespace powder::internal
