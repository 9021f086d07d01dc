#pragma once

#include "engine/core/EngineLocal.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

namespace powder {

/// The one hidden host of colour and alpha animations. It lives on its own object, kept across scene loads, and
/// remembers per target the routine that animates it, one table for alpha and one for colour, so that a new
/// animation of a kind replaces the one of that kind already running on the target.
class ColorAnimationHandler final : public Behaviour {
public:
    /// Called when an animation ends with its target; null when the target no longer exists.
    using Action = std::function<void(Component*)>;
    /// Target (by instance id) to the routine animating it.
    using AnimationTable = std::unordered_map<std::uint64_t, Routine>;

    /// The live host of the running engine, set when it is created; null before then.
    static ColorAnimationHandler* Instance();

    /// A second host destroys its own object; the first becomes the instance, hidden and kept across loads.
    void Awake() override;

    /// Moves the alpha of every adapter of `target` (and its descendants with `animateChildren`) to `alpha`, at
    /// most each adapter's `UpperBound`, over `duration` seconds of game time after `initialDelay`, eased by
    /// `animationCurve` (its value clamped to [0, 1]). Without a delay the first value is written before this
    /// returns. Ends a frame after the last write, destroying the target's object with `destroy`, then calls
    /// `action`; ends early, without destroying, once the target is gone or its own object inactive.
    Routine AnimateAlpha(Component& target, float alpha, float duration, bool animateChildren, bool destroy,
                         float initialDelay, std::optional<AnimationCurve> animationCurve, Action action);
    /// The same for red, green and blue, leaving alpha to whatever sets it; `UpperBound` plays no part.
    Routine AnimateColor(Component& target, const Color& color, float duration, bool animateChildren, bool destroy,
                         float initialDelay, Action action);
    /// Stops the alpha animation on `component`, if any: its colours stay as last written, its callback never
    /// runs.
    void StopAlphaAnimations(const Component& component) { StopAnimations(component, currentAlphaAnimations); }
    void StopColorAnimations(const Component& component) { StopAnimations(component, currentColorAnimations); }

    /// The bodies of the two kinds; they keep their table entries up to date, so start them through
    /// `AnimateAlpha` and `AnimateColor`.
    RoutineBody AlphaAnimation(Ref<Component> target, float alpha, float duration, bool animateChildren, bool destroy,
                               float initialDelay, std::optional<AnimationCurve> animationCurve, Action action);
    RoutineBody ColorAnimation(Ref<Component> target, Color color, float duration, bool animateChildren, bool destroy,
                               float initialDelay, std::optional<AnimationCurve> animationCurve, Action action);

    const AnimationTable& CurrentAlphaAnimations() const { return currentAlphaAnimations; }
    const AnimationTable& CurrentColorAnimations() const { return currentColorAnimations; }

    /// Whether `host` exists, is not on its way out and belongs to the running engine's scene.
    static bool Usable(const ColorAnimationHandler* host);

private:
    enum class Kind { Alpha, Color };

    void StopAnimations(const Component& component, AnimationTable& animations);
    Routine Begin(Component& target, AnimationTable& animations, RoutineBody body);
    /// The steps both kinds share: delay, adapters and start colours, one write per frame, the frame checks, the
    /// end.
    RoutineBody Animate(Kind kind, Ref<Component> target, Color goal, float duration, bool animateChildren,
                        bool destroy, float initialDelay, std::optional<AnimationCurve> animationCurve, Action action);

    AnimationTable currentAlphaAnimations;
    AnimationTable currentColorAnimations;

    static inline EngineLocal<Ref<ColorAnimationHandler>> instance;
};

} // namespace powder
