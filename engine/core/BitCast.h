#pragma once

#include <type_traits>
#if __has_include(<bit>)
#include <bit>
#endif

namespace powder {

/// std::bit_cast, which some standard libraries lack (the libc++ of Debian's Emscripten); the compilers' own
/// builtin does the same.
template <typename To, typename From>
constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

} // namespace powder
