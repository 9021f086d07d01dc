/*
 * Evaluates colour and alpha over time from two independent key lists. SetKeys sorts both, and
 * Evaluate samples each through the same template before joining the results. Sampling relies on
 * that order, as it finds keys by binary search.
 */
#include "engine/math/Gradient.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace powder {

namespace {

// Linear interpolation of each list needs the same key search; these read a key's payload generically.
Color ValueOf(const GradientColorKey& key) {
    return key.color;
}
float ValueOf(const GradientAlphaKey& key) {
    return key.alpha;
}
Color Mix(Color a, Color b, float t) {
    return Color::LerpUnclamped(a, b, t);
}
float Mix(float a, float b, float t) {
    return Mathf::LerpUnclamped(a, b, t);
}

/// Value of sorted, non-empty keys at time under mode.
template <typename Key>
auto Sample(const std::vector<Key>& keys, float time, Gradient::Mode mode) {
    const auto after = [](float t, const Key& key) { return t < key.time; };
    if (mode == Gradient::Mode::Fixed) {
        // First key with key.time >= time.
        const auto at = std::partition_point(keys.begin(), keys.end(), [&](const Key& key) { return key.time < time; });
        return ValueOf(at == keys.end() ? keys.back() : *at);
    }
    // Negated so that a NaN time takes the first key instead of reaching the search.
    if (!(time > keys.front().time)) {
        return ValueOf(keys.front());
    }
    if (time >= keys.back().time) {
        return ValueOf(keys.back());
    }
    const auto next = std::upper_bound(keys.begin(), keys.end(), time, after);
    const Key& k1 = *next;
    const Key& k0 = *(next - 1);
    // The divisor is never zero, even with duplicate times, because k0.time <= time < k1.time. Two
    // keys at 0.5 make a hard jump: from 0.5 on, the later one is k0.
    return Mix(ValueOf(k0), ValueOf(k1), (time - k0.time) / (k1.time - k0.time));
}

template <typename Key>
void SortByTime(std::vector<Key>& keys) {
    std::erase_if(keys, [](const Key& key) { return std::isnan(key.time); });
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

} // namespace

Gradient::Gradient()
    : sortedColorKeys{{Color::white(), 0.0f}, {Color::white(), 1.0f}}, sortedAlphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SortByTime(colorKeys);
    SortByTime(alphaKeys);
    sortedColorKeys = std::move(colorKeys);
    sortedAlphaKeys = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
    const Color rgb = sortedColorKeys.empty() ? Color::white() : Sample(sortedColorKeys, time, mode);
    const float alpha = sortedAlphaKeys.empty() ? 1.0f : Sample(sortedAlphaKeys, time, mode);
    // The alpha stored in the colour keys is dropped here.
    return {rgb.r, rgb.g, rgb.b, alpha};
}

} // namespace powder
