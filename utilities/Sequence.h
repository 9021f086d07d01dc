#pragma once

#include "engine/core/Coroutine.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace powder {

namespace internal {

/// A coroutine that yields values of T one at a time; `Next` runs it to its next `co_yield`.
template <class T>
class Generator {
public:
    struct promise_type {
        std::optional<T> current;
        std::exception_ptr error;

        Generator get_return_object() { return Generator(CoroutineHandle<promise_type>::from_promise(*this)); }
        SuspendAlways initial_suspend() noexcept { return {}; }
        SuspendAlways final_suspend() noexcept { return {}; }
        SuspendAlways yield_value(const T& value) {
            current.emplace(value);
            return {};
        }
        SuspendAlways yield_value(T&& value) {
            current.emplace(std::move(value));
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    Generator(Generator&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
    Generator& operator=(Generator&&) = delete;
    Generator(const Generator&) = delete;
    ~Generator() {
        if (handle) {
            handle.destroy();
        }
    }

    /// Advances to the next value; false once the body has ended. An exception of the body is thrown here.
    bool Next() {
        handle.promise().current.reset();
        handle.resume();
        if (handle.promise().error) {
            std::rethrow_exception(std::exchange(handle.promise().error, nullptr));
        }
        return !handle.done();
    }
    const T& Current() const { return *handle.promise().current; }

private:
    explicit Generator(CoroutineHandle<promise_type> handle) : handle(handle) {}
    CoroutineHandle<promise_type> handle;
};

} // namespace internal

/// A lazy sequence of T: it holds what it needs to produce its elements and produces them only while it is
/// enumerated; each enumeration starts over. A default-constructed sequence is "no sequence": it enumerates as
/// empty, and operations that check their arguments treat it as missing.
///
/// Sequences made from a named container refer to it (later changes to it are seen; it must outlive the
/// sequence); sequences made from a temporary keep their own copy.
template <class T>
class Sequence {
public:
    using value_type = T;
    using Body = std::function<internal::Generator<T>()>;

    class iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;
        using pointer = const T*;
        using iterator_category = std::input_iterator_tag;
        using iterator_concept = std::input_iterator_tag;

        iterator() = default;
        const T& operator*() const { return generator->Current(); }
        const T* operator->() const { return &generator->Current(); }
        iterator& operator++() {
            if (!generator->Next()) {
                generator.reset();
            }
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& it, std::default_sentinel_t) { return !it.generator; }

    private:
        friend class Sequence;
        explicit iterator(std::shared_ptr<internal::Generator<T>> generator) : generator(std::move(generator)) {
            ++*this;
        }
        // Shared, so that copies of an iterator walk the one enumeration, as input iterators do.
        std::shared_ptr<internal::Generator<T>> generator;
    };

    Sequence() = default;
    explicit Sequence(Body body) : body(std::move(body)) {}

    /// False for "no sequence".
    bool IsSet() const { return static_cast<bool>(body); }

    /// Starts a new enumeration.
    iterator begin() const {
        if (!body) {
            return iterator();
        }
        return iterator(std::make_shared<internal::Generator<T>>(body()));
    }
    std::default_sentinel_t end() const { return std::default_sentinel; }

private:
    Body body;
};

namespace internal {

template <class R>
using ElementOf = std::remove_cvref_t<decltype(*std::begin(std::declval<R&>()))>;

/// Keeps a source for later enumeration: a named container by reference, a temporary by value.
template <class R>
auto Hold(R&& source) {
    if constexpr (std::is_lvalue_reference_v<R>) {
        // Aliasing with an empty owner: a non-owning handle to the caller's container.
        return std::shared_ptr<std::remove_reference_t<R>>(std::shared_ptr<void>(), &source);
    } else {
        return std::make_shared<const std::remove_cvref_t<R>>(std::move(source));
    }
}

} // namespace internal

} // namespace powder
