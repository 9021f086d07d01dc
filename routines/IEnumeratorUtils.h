#pragma once

#include <concepts>

namespace powder {

/// A sequence walked by a cursor that can be taken back to its start: `MoveNext` advances and tells whether an
/// element is there, `Reset` goes back to before the first.
template <class E>
concept ResettableEnumerator = requires(E& e) {
    { e.MoveNext() } -> std::convertible_to<bool>;
    e.Reset();
};

class IEnumeratorUtils {
public:
    /// Advances the sequence; at its end, resets it and advances once more. False only for an empty sequence.
    /// A `Reset` that fails fails this too.
    template <ResettableEnumerator E>
    static bool MoveNextCycled(E& ieEnumerator) {
        if (ieEnumerator.MoveNext()) {
            return true;
        }
        ieEnumerator.Reset();
        return ieEnumerator.MoveNext();
    }
};

} // namespace powder
