#pragma once

// The coroutine library types under one set of names. Standard libraries that ship only the Coroutines TS
// (the libc++ of Debian's Emscripten, whose clang takes it in C++20 mode) keep them in std::experimental;
// the compiler's coroutine machinery finds either.
#if __has_include(<coroutine>)
#include <coroutine>
#define POWDER_COROUTINE_NAMESPACE std
#else
#include <experimental/coroutine>
#define POWDER_COROUTINE_NAMESPACE std::experimental
#endif

namespace powder {

template <typename Promise = void>
using CoroutineHandle = POWDER_COROUTINE_NAMESPACE::coroutine_handle<Promise>;
using SuspendAlways = POWDER_COROUTINE_NAMESPACE::suspend_always;
using SuspendNever = POWDER_COROUTINE_NAMESPACE::suspend_never;

} // namespace powder

#undef POWDER_COROUTINE_NAMESPACE
