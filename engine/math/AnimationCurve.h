#pragma once

#include <memory>
#include <vector>

namespace powder {

/// One control point of an AnimationCurve. Tangents are slopes (value per unit of time) arriving at and leaving the
/// key; an infinite tangent makes the adjoining segment a step.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

/// Scalar function of time through keyframes, cubic Hermite between neighbouring keys and held flat beyond the first
/// and last key. Keys are kept sorted by time with at most one key per time. A curve without keys evaluates to 0.
/// Copies share their keys until one of them changes (many objects copied from one template hold one curve).
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Takes the keys in any order; of keys with equal times only the first is kept, keys with a NaN time are dropped.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// The straight line from (0, 0) to (1, 1), the usual default for curve-valued settings.
    static AnimationCurve Default();
    /// Straight line from (timeStart, valueStart) to (timeEnd, valueEnd); one key if the times are equal.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// Like Linear but with flat tangents, so it eases out of the start and into the end.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// Flat at value from timeStart to timeEnd (and, with the ends held, everywhere).
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return shared ? *shared : NoKeys(); }
    /// Replaces all keys; same rules as the constructor.
    void SetKeys(std::vector<Keyframe> keys);
    /// Number of keys.
    int length() const { return static_cast<int>(keys().size()); }

    /// Adds a key with flat tangents; returns its index, or -1 (and changes nothing) if a key already has that time.
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    /// Adds key in time order; returns its index, or -1 (and changes nothing) if a key already has that time or
    /// the time is NaN.
    int AddKey(const Keyframe& key);
    /// Replaces the key at index and re-sorts; returns its new index. If another key already has key.time (or it is
    /// NaN), the moved key keeps its old time. Throws std::out_of_range for a bad index.
    int MoveKey(int index, const Keyframe& key);
    /// Throws std::out_of_range for a bad index.
    void RemoveKey(int index);

private:
    static const std::vector<Keyframe>& NoKeys();
    /// The keys, this curve's own from now on (copied first when shared).
    std::vector<Keyframe>& Own();

    std::shared_ptr<std::vector<Keyframe>> shared;
};

} // namespace powder
