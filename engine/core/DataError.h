#pragma once

#include <string>
#include <utility>
#include <variant>

namespace powder {

/// A data file that could not be used: which file, where in it (a JSON pointer) and what was expected.
struct DataError {
    std::string file;
    std::string place;
    std::string expected;

    /// "file: place: expected".
    std::string Message() const { return file + (place.empty() ? "" : ": " + place) + ": " + expected; }
};

/// A value or the error that kept it from being made.
template <class T>
class Result {
public:
    Result(T value) : state(std::move(value)) {}
    Result(DataError error) : state(std::move(error)) {}

    bool Ok() const { return state.index() == 0; }
    explicit operator bool() const { return Ok(); }
    T& Value() { return std::get<0>(state); }
    const T& Value() const { return std::get<0>(state); }
    T& operator*() { return Value(); }
    T* operator->() { return &Value(); }
    const DataError& Error() const { return std::get<1>(state); }

private:
    std::variant<T, DataError> state;
};

} // namespace powder
