#pragma once

#include "engine/core/Random.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "utilities/ArgumentException.h"
#include "utilities/Sequence.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace powder {

namespace internal {

template <class T>
concept Hashable = requires(const T& value) {
    { std::hash<T>{}(value) } -> std::convertible_to<std::size_t>;
};

/// The elements met so far, for set differences: hashed when T can be, else compared with ==.
template <class T>
class SeenSet {
public:
    /// True when value was not in the set (it is now).
    bool Insert(const T& value) {
        if constexpr (Hashable<T>) {
            return elements.insert(value).second;
        } else {
            if (std::find(elements.begin(), elements.end(), value) != elements.end()) {
                return false;
            }
            elements.push_back(value);
            return true;
        }
    }

private:
    std::conditional_t<Hashable<T>, std::unordered_set<T>, std::vector<T>> elements;
};

template <class T>
struct IsSequence : std::false_type {};
template <class T>
struct IsSequence<Sequence<T>> : std::true_type {};

template <class F>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

/// The range behind a source argument that may be missing: a null pointer or "no sequence" fail with an
/// argument error named "source".
template <class R>
const auto& RequireSource(const R& source) {
    if constexpr (std::is_pointer_v<R>) {
        if (source == nullptr) {
            throw ArgumentException("source");
        }
        return *source;
    } else {
        if constexpr (IsSequence<R>::value) {
            if (!source.IsSet()) {
                throw ArgumentException("source");
            }
        }
        return source;
    }
}

/// Fails with an argument error named "selector" when the selector can be empty and is.
template <class F>
void RequireSelector(const F& selector) {
    if constexpr (std::is_pointer_v<F> || IsStdFunction<F>::value) {
        if (!selector) {
            throw ArgumentException("selector");
        }
    }
}

/// Lists and arrays: what the ring walk reads by position.
template <class R>
concept Indexed = requires(R& r) {
    std::size(r);
    r[std::size_t{0}];
};

template <class R>
using SourceElement = ElementOf<std::remove_cvref_t<decltype(RequireSource(std::declval<const R&>()))>>;

} // namespace internal

/// Operations on sequences: lazy filters and shuffles (evaluated while the result is enumerated, in source
/// order), and immediate walks, copies, means and sums. A source is any range (a container or a `Sequence`);
/// see `Sequence` for how lazy results hold their source.
class LinqExtentions {
public:
    template <class R, class T = internal::ElementOf<R>>
    static Sequence<T> ExceptFirst(R&& source) {
        return Sequence<T>([held = internal::Hold(std::forward<R>(source))] { return ExceptFirstBody<T>(held); });
    }

    /// Reads one element ahead.
    template <class R, class T = internal::ElementOf<R>>
    static Sequence<T> ExceptLast(R&& source) {
        return Sequence<T>([held = internal::Hold(std::forward<R>(source))] { return ExceptLastBody<T>(held); });
    }

    /// Every element whose 0-based position is not among `indexes`.
    template <class R, class T = internal::ElementOf<R>>
    static Sequence<T> ExceptIndexes(R&& source, std::vector<int> indexes) {
        return Sequence<T>([held = internal::Hold(std::forward<R>(source)), indexes = std::move(indexes)] {
            return ExceptIndexesBody<T>(held, indexes);
        });
    }

    /// Every element, then `value`.
    template <class R, class T = internal::ElementOf<R>>
    static Sequence<T> Add(R&& source, std::type_identity_t<T> value) {
        return Sequence<T>([held = internal::Hold(std::forward<R>(source)), value = std::move(value)] {
            return AddBody<T>(held, value);
        });
    }

    /// The set difference of source and each sequence in turn: each remaining element once, in order of first
    /// appearance. With no sequences, source itself, repeats included.
    template <class R, class S, class T = internal::ElementOf<R>>
    requires(!std::is_same_v<S, T> &&
             std::is_same_v<internal::ElementOf<S>, T>) static Sequence<T> Except(R&& source,
                                                                                  std::vector<S> exceptSources) {
        return Sequence<T>([held = internal::Hold(std::forward<R>(source)), others = std::move(exceptSources)] {
            return ExceptSourcesBody<T>(held, others);
        });
    }

    /// The set difference of source and the given elements: each remaining element once.
    template <class R, class T = internal::ElementOf<R>>
    static Sequence<T> Except(R&& source, std::vector<std::type_identity_t<T>> exceptElements) {
        return Sequence<T>([held = internal::Hold(std::forward<R>(source)), others = std::move(exceptElements)] {
            return ExceptElementsBody<T>(held, others);
        });
    }

    /// The elements in a random order: each gets a random key from the engine's generator and the elements are
    /// stably sorted by it. Every enumeration shuffles afresh.
    template <class R, class T = internal::ElementOf<R>>
    static Sequence<T> Randomized(R&& source) {
        return Sequence<T>([held = internal::Hold(std::forward<R>(source))] { return RandomizedBody<T>(held); });
    }

    /// A stream of `amount` elements made of shuffled passes over the source. No pass after the first begins
    /// with the element that ended the stream so far; that element comes back at a random point of the next
    /// pass, after at least one other, or not at all in it. Reinserted elements do not count towards `amount`.
    /// The stream ends early when a pass has nothing to give (fewer than two distinct elements).
    template <class R, class T = internal::ElementOf<R>>
    static Sequence<T> Randomized(R&& source, int amount) {
        return Sequence<T>(
            [held = internal::Hold(std::forward<R>(source)), amount] { return RandomizedStreamBody<T>(held, amount); });
    }

    /// The container itself, as a sequence.
    template <class R, class T = internal::ElementOf<R>>
    static Sequence<T> ToEnumerable(R&& source) {
        return Sequence<T>([held = internal::Hold(std::forward<R>(source))] { return AllBody<T>(held); });
    }

    /// A new list of the elements.
    template <class R, class T = internal::ElementOf<R>>
    static std::vector<T> ToList(const R& source) {
        std::vector<T> list;
        for (const auto& element : source) {
            list.push_back(element);
        }
        return list;
    }
    /// `listSource` emptied, filled with the elements and returned, so that one list can be reused.
    template <class R, class T = internal::ElementOf<R>>
    static std::vector<T>& ToList(const R& source, std::vector<T>& listSource) {
        listSource.clear();
        for (const auto& element : source) {
            listSource.push_back(element);
        }
        return listSource;
    }

    /// action(element) for each element in order; or action(element, position) with position from 0. On a list
    /// or array, an action that takes two elements walks the ring instead (below).
    template <class R, class F, class T = internal::ElementOf<R>>
    requires(std::invocable<F&, const T&> ||
             (std::invocable<F&, const T&, int> &&
              !(internal::Indexed<R> && std::invocable<F&, const T&, const T&>))) static void ForEach(const R& source,
                                                                                                      F action) {
        if constexpr (std::invocable<F&, const T&>) {
            for (const auto& element : source) {
                action(element);
            }
        } else {
            int position = 0;
            for (const auto& element : source) {
                action(element, position++);
            }
        }
    }

    /// The closed-ring walk of a list or array: action(previous, current) for each position i from 0, where
    /// previous is the element at i - 1 and, for i = 0, the last one. So a, b, c gives (c, a), (a, b), (b, c);
    /// one element gives (a, a); none gives no call. The count is read afresh at every step.
    template <class R, class F, class T = internal::ElementOf<R>>
    requires(internal::Indexed<R> && !std::invocable<F&, const T&> &&
             std::invocable<F&, const T&, const T&>) static void ForEach(R& source, F action) {
        for (std::size_t i = 0; i < std::size(source); ++i) {
            const std::size_t previous = i == 0 ? std::size(source) - 1 : i - 1;
            // Copies, so that an action which changes the list does not see its arguments move.
            const T before = source[previous];
            const T current = source[i];
            action(before, current);
        }
    }

    /// The component-wise mean of the vectors. Fails with "source" when the source is missing and with the
    /// default argument message when it is empty.
    template <class R>
    requires std::is_same_v<internal::SourceElement<R>, Vector2>
    static Vector2 Average(const R& source) {
        return Mean<Vector2>(internal::RequireSource(source), [](const Vector2& v) { return v; });
    }

    /// The mean of the selected vectors (Vector2 or Vector3). Fails with "source", then "selector", when one is
    /// missing, and with the default argument message when the source is empty.
    template <class R, class F, class T = internal::SourceElement<R>>
    requires(std::is_same_v<std::invoke_result_t<const F&, const T&>, Vector2> ||
             std::is_same_v<std::invoke_result_t<const F&, const T&>, Vector3>) static auto Average(const R& source,
                                                                                                    const F& selector) {
        const auto& range = internal::RequireSource(source);
        internal::RequireSelector(selector);
        return Mean<std::invoke_result_t<const F&, const T&>>(range, selector);
    }

    /// The sum of the selected vectors from the zero vector; zero for an empty source. Fails with "source", then
    /// "selector", when one is missing.
    template <class R, class F, class T = internal::SourceElement<R>>
    requires std::is_same_v<std::invoke_result_t<const F&, const T&>, Vector3>
    static Vector3 Sum(const R& source, const F& selector) {
        const auto& range = internal::RequireSource(source);
        internal::RequireSelector(selector);
        Vector3 total = Vector3::zero();
        for (const auto& element : range) {
            total += selector(element);
        }
        return total;
    }

private:
    template <class V, class R, class F>
    static V Mean(const R& range, const F& selector) {
        V total{};
        std::size_t count = 0;
        for (const auto& element : range) {
            total += selector(element);
            ++count;
        }
        if (count == 0) {
            throw ArgumentException();
        }
        return total / static_cast<float>(count);
    }

    // The bodies take their arguments by value: a coroutine keeps its parameters, not the caller's.

    template <class T, class H>
    static internal::Generator<T> AllBody(H source) {
        for (const auto& element : *source) {
            co_yield element;
        }
    }

    template <class T, class H>
    static internal::Generator<T> ExceptFirstBody(H source) {
        bool first = true;
        for (const auto& element : *source) {
            if (first) {
                first = false;
                continue;
            }
            co_yield element;
        }
    }

    template <class T, class H>
    static internal::Generator<T> ExceptLastBody(H source) {
        std::optional<T> previous;
        for (const auto& element : *source) {
            if (previous) {
                co_yield *previous;
            }
            previous.emplace(element);
        }
    }

    template <class T, class H>
    static internal::Generator<T> ExceptIndexesBody(H source, std::vector<int> indexes) {
        int position = 0;
        for (const auto& element : *source) {
            if (std::find(indexes.begin(), indexes.end(), position) == indexes.end()) {
                co_yield element;
            }
            ++position;
        }
    }

    template <class T, class H>
    static internal::Generator<T> AddBody(H source, T value) {
        for (const auto& element : *source) {
            co_yield element;
        }
        co_yield value;
    }

    template <class T, class H, class S>
    static internal::Generator<T> ExceptSourcesBody(H source, std::vector<S> others) {
        if (others.empty()) {
            for (const auto& element : *source) {
                co_yield element;
            }
            co_return;
        }
        internal::SeenSet<T> seen;
        for (const S& other : others) {
            for (const auto& element : other) {
                seen.Insert(element);
            }
        }
        for (const auto& element : *source) {
            if (seen.Insert(element)) {
                co_yield element;
            }
        }
    }

    template <class T, class H>
    static internal::Generator<T> ExceptElementsBody(H source, std::vector<T> others) {
        internal::SeenSet<T> seen;
        for (const T& element : others) {
            seen.Insert(element);
        }
        for (const auto& element : *source) {
            if (seen.Insert(element)) {
                co_yield element;
            }
        }
    }

    template <class T, class R>
    static std::vector<T> Shuffled(const R& source) {
        std::vector<std::pair<float, T>> keyed;
        for (const auto& element : source) {
            keyed.emplace_back(Random::value(), element);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<T> out;
        out.reserve(keyed.size());
        for (auto& entry : keyed) {
            out.push_back(std::move(entry.second));
        }
        return out;
    }

    template <class T, class H>
    static internal::Generator<T> RandomizedBody(H source) {
        for (T& element : Shuffled<T>(*source)) {
            co_yield std::move(element);
        }
    }

    template <class T, class H>
    static internal::Generator<T> RandomizedStreamBody(H source, int amount) {
        if (amount <= 0) {
            co_return;
        }
        const std::vector<T> list = ToList(*source);
        const int count = static_cast<int>(list.size());
        int yielded = 0;
        std::optional<T> carry;
        std::optional<T> latest;
        int reinsertAt = -1;
        while (true) {
            std::vector<T> pass = Shuffled<T>(list);
            if (carry) {
                // Later passes: a set difference against the carried element, which also drops repeats.
                internal::SeenSet<T> seen;
                seen.Insert(*carry);
                std::vector<T> kept;
                for (T& element : pass) {
                    if (seen.Insert(element)) {
                        kept.push_back(std::move(element));
                    }
                }
                pass = std::move(kept);
            }
            int fromPass = 0;
            for (T& element : pass) {
                if (yielded == amount) {
                    break;
                }
                latest.emplace(element);
                co_yield std::move(element);
                ++yielded;
                ++fromPass;
                if (yielded == reinsertAt) {
                    latest.emplace(*carry);
                    co_yield *carry;
                }
            }
            // A pass with nothing to give would be followed by ever more empty ones.
            if (yielded >= amount || fromPass == 0) {
                co_return;
            }
            carry = latest;
            reinsertAt = Random::Range(yielded + 1, yielded + count + 1);
        }
    }
};

} // namespace powder
