#pragma once

#include "engine/core/CharConv.h"

#include <cassert>
#include <charconv>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace powder {

/// A shared mutable cell: copies of a `Reference` share one `Value`, so a caller can keep one copy and change
/// the value that routines holding the others read at every step. A default-made reference holds no cell; the
/// operations for which a reference is optional test it and skip it.
template <class T>
class Reference {
public:
    Reference() = default;
    explicit Reference(T reference) : cell(std::make_shared<T>(std::move(reference))) {}

    /// The value now. The reference must hold a cell.
    const T& Value() const {
        assert(cell && "Reference without a cell");
        return *cell;
    }
    void SetValue(T value) {
        assert(cell && "Reference without a cell");
        *cell = std::move(value);
    }

    /// Whether it holds a cell.
    explicit operator bool() const { return cell != nullptr; }

    /// The text of `Value`: numbers in their shortest form that reads back the same, bools as "True" or "False".
    std::string ToString() const {
        const T& value = Value();
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_arithmetic_v<T>) {
            char text[64];
            std::to_chars_result result;
            if constexpr (std::is_floating_point_v<T>) {
                result = ToChars(text, text + sizeof text, value);
            } else {
                result = std::to_chars(text, text + sizeof text, value);
            }
            return std::string(text, result.ptr);
        } else if constexpr (std::is_convertible_v<const T&, std::string>) {
            return std::string(value);
        } else {
            return value.ToString();
        }
    }

private:
    std::shared_ptr<T> cell;
};

} // namespace powder
