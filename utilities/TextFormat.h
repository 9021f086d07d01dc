#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <concepts>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace powder::internal {

/// The text of a number as the invariant culture writes it by default: the shortest digits that read back to
/// the same value, in fixed notation unless the decimal exponent is below -4 or beyond the type's precision
/// (15 digits for double, 7 for float), then as "1.5E+20" or "1E-05". "NaN", "Infinity", "-Infinity".
std::string FormatInvariant(double value);
std::string FormatInvariant(float value);

/// A value to be formatted: its default text, and for numbers what the standard format specifiers need.
struct FormatArgument {
    std::string text;
    bool isNumber = false;
    bool isIntegral = false;
    double number = 0.0;
    /// For integers: the value's bits and its type's width in bytes (hexadecimal writes the two's complement).
    std::uint64_t bits = 0;
    int byteWidth = 0;
};

/// The value under a standard numeric format specifier: D, E, F, G, N, P or X (either case) with an optional
/// precision, invariant culture, midpoints rounded away from zero. Unknown specifiers, and specifiers that do
/// not apply to the value (D or X on a fraction, any on a text), give the default text.
std::string ApplyFormat(const FormatArgument& argument, std::string_view specifier);

/// The number of characters (code points) of UTF-8 text.
std::size_t CharacterCount(std::string_view text);

template <class T>
concept Streamable = requires(std::ostream& out, const T& value) {
    out << value;
};

/// The text form of any value: strings as they are, "True" and "False", numbers invariantly, vectors as
/// "(1.00, 2.00, 3.00)", colours as "RGBA(1.000, 0.000, 0.000, 1.000)", anything else through its stream output.
template <class T>
std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return FormatInvariant(value);
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, Vector2>) {
        const FormatArgument x{ToText(value.x), true, false, value.x};
        const FormatArgument y{ToText(value.y), true, false, value.y};
        return "(" + ApplyFormat(x, "F2") + ", " + ApplyFormat(y, "F2") + ")";
    } else if constexpr (std::is_same_v<T, Vector3>) {
        const FormatArgument x{ToText(value.x), true, false, value.x};
        const FormatArgument y{ToText(value.y), true, false, value.y};
        const FormatArgument z{ToText(value.z), true, false, value.z};
        return "(" + ApplyFormat(x, "F2") + ", " + ApplyFormat(y, "F2") + ", " + ApplyFormat(z, "F2") + ")";
    } else if constexpr (std::is_same_v<T, Color>) {
        std::string out = "RGBA(";
        const float parts[] = {value.r, value.g, value.b, value.a};
        for (int i = 0; i < 4; ++i) {
            out += (i > 0 ? ", " : "") + ApplyFormat(FormatArgument{ToText(parts[i]), true, false, parts[i]}, "F3");
        }
        return out + ")";
    } else {
        static_assert(Streamable<T>, "no text form for this type");
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

template <class T>
FormatArgument ToArgument(const T& value) {
    FormatArgument argument{ToText(value)};
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) {
        argument.isNumber = true;
        argument.number = static_cast<double>(value);
        if constexpr (std::is_integral_v<T>) {
            argument.isIntegral = true;
            argument.bits = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
            argument.byteWidth = static_cast<int>(sizeof(T));
        }
    }
    return argument;
}

} // namespace powder::internal
