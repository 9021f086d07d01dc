/*
 * Builds, edits and evaluates keyframe curves whose key list sits behind a shared pointer. Whole
 * lists pass through SetKeys, which cleans and sorts them; single edits go through Own, which
 * detaches this curve from its copies before anything is written. Evaluate relies on the order
 * both paths keep: it finds the two keys around a time by binary search and blends them.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace powder {

namespace {

bool EarlierThan(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

void SortAndDeduplicate(std::vector<Keyframe>& keys) {
    // A NaN time has no place in the order (and would break the sort).
    std::erase_if(keys, [](const Keyframe& key) { return std::isnan(key.time); });
    // The sort must be stable: std::unique keeps the first of each run, which is then the key
    // given first. Keys at times 1, 0, 1 become 0, 1, 1 and the last one goes.
    std::stable_sort(keys.begin(), keys.end(), EarlierThan);
    const auto sameTime = [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; };
    keys.erase(std::unique(keys.begin(), keys.end(), sameTime), keys.end());
}

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

const std::vector<Keyframe>& AnimationCurve::NoKeys() {
    static const std::vector<Keyframe> none;
    return none;
}

std::vector<Keyframe>& AnimationCurve::Own() {
    if (!shared) {
        shared = std::make_shared<std::vector<Keyframe>>();
    } else if (shared.use_count() > 1) {
        // Only this curve's pointer moves to the copy; the other holders keep the old vector, as
        // does any reference taken from keys() earlier.
        shared = std::make_shared<std::vector<Keyframe>>(*shared);
    }
    return *shared;
}

AnimationCurve AnimationCurve::Default() {
    // One set of keys for every default curve.
    static const AnimationCurve line = Linear(0.0f, 0.0f, 1.0f, 1.0f);
    return line;
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    SortAndDeduplicate(keys);
    // A fresh vector replaces the pointer, so curves sharing the old keys are unaffected and
    // nothing is copied just to be overwritten.
    shared = std::make_shared<std::vector<Keyframe>>(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe{timeStart, valueStart, 0.0f, 0.0f}});
    }
    // Equal slopes at both ends make the cubic a straight line: (0, 0) to (2, 6) gives 3. Reversed
    // ends give the same slope, and the constructor sorts the keys.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe{timeStart, valueStart, slope, slope}, Keyframe{timeEnd, valueEnd, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe{timeStart, valueStart, 0.0f, 0.0f}});
    }
    return AnimationCurve({Keyframe{timeStart, valueStart, 0.0f, 0.0f}, Keyframe{timeEnd, valueEnd, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    // Equal times need no branch here, since the constructor drops the second key.
    return AnimationCurve({Keyframe{timeStart, value, 0.0f, 0.0f}, Keyframe{timeEnd, value, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float time) const {
    if (!shared || shared->empty()) {
        return 0.0f;
    }
    const std::vector<Keyframe>& sortedKeys = *shared;
    if (sortedKeys.empty()) {
        return 0.0f;
    }
    const Keyframe& first = sortedKeys.front();
    const Keyframe& last = sortedKeys.back();
    // Written as !(time > ...) so a NaN time holds the first value too.
    if (!(time > first.time)) {
        return first.value;
    }
    // Also catches the single-key curve, and guarantees that the search below finds a key after
    // time.
    if (time >= last.time) {
        return last.value;
    }
    // first.time < time < last.time, so both neighbours exist and k0.time <= time < k1.time.
    const auto next = std::upper_bound(sortedKeys.begin(), sortedKeys.end(), time,
                                       [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    // Must come before the blend, where an infinite tangent times a zero weight would give NaN.
    // The step holds k0's value until k1.time is reached.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) {
        return k0.value;
    }
    const float dt = k1.time - k0.time;
    const float t = (time - k0.time) / dt;
    // Tangents are per unit time; the Hermite basis works in segment-normalised time, hence the scaling by dt.
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // For flat keys (0, 0) and (2, 10) at time 0.5, t is 0.25 and k1's weight is 0.15625, giving
    // 1.5625.
    return (2.0f * t3 - 3.0f * t2 + 1.0f) * k0.value + (t3 - 2.0f * t2 + t) * m0 + (-2.0f * t3 + 3.0f * t2) * k1.value +
           (t3 - t2) * m1;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (std::isnan(key.time)) {
        return -1;
    }
    // Looks through the read-only view first, so a rejected key never causes shared keys to be
    // copied.
    const std::vector<Keyframe>& current = keys();
    const auto found = std::lower_bound(current.begin(), current.end(), key, EarlierThan);
    if (found != current.end() && found->time == key.time) {
        return -1;
    }
    std::vector<Keyframe>& sortedKeys = Own();
    // Searched again because Own may have switched to a new vector, leaving the earlier iterator
    // pointing into the old one.
    const auto at = std::lower_bound(sortedKeys.begin(), sortedKeys.end(), key, EarlierThan);
    if (at != sortedKeys.end() && at->time == key.time) {
        return -1;
    }
    // Take begin() only after insert, which may reallocate.
    const auto inserted = sortedKeys.insert(at, key);
    return static_cast<int>(inserted - sortedKeys.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) {
        throw std::out_of_range("AnimationCurve::MoveKey index");
    }
    Keyframe moved = key;
    std::vector<Keyframe>& sortedKeys = Own();
    const auto clash = std::find_if(sortedKeys.begin(), sortedKeys.end(),
                                    [&](const Keyframe& other) { return other.time == key.time; });
    // A clash with the key being moved is no clash. With keys at 0, 1 and 2, moving index 0 to
    // time 2 keeps time 0 but takes the new value and tangents.
    if (std::isnan(key.time) || (clash != sortedKeys.end() && clash - sortedKeys.begin() != index)) {
        moved.time = sortedKeys[static_cast<std::size_t>(index)].time;
    }
    // The old key goes first, or AddKey would reject a move that keeps its time. The time was
    // settled above, so AddKey finds it free.
    sortedKeys.erase(sortedKeys.begin() + index);
    return AddKey(moved);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) {
        throw std::out_of_range("AnimationCurve::RemoveKey index");
    }
    std::vector<Keyframe>& sortedKeys = Own();
    sortedKeys.erase(sortedKeys.begin() + index);
}

} // namespace powder
