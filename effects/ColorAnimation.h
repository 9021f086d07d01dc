#pragma once

#include "effects/ColorAnimationHandler.h"
#include "engine/core/EngineLocal.h"
#include "engine/routines/Routine.h"

#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace powder {

/// Where callers start colour and alpha animations. Each overload takes a target component, animates the
/// adapters (`Renderable`) on its object and, unless it says otherwise, on all its descendants, and returns the
/// routine of the animation, which runs on the one `ColorAnimationHandler`. The callback, optional everywhere,
/// receives the target when the animation ends: null when the target no longer exists.
class ColorAnimation {
public:
    template <class T>
    using Callback = std::type_identity_t<std::function<void(T*)>>;

    ColorAnimation() = delete;

    /// The host: the cached one while it is usable, else the first live one in the running scene, else a new one.
    static powder::ColorAnimationHandler& ColorAnimationHandler();

    /// Sets the alpha at once (written before this returns); the animation ends on the next frame.
    template <std::derived_from<Component> T>
    static Routine AnimateAlpha(T& target, float destinationAlpha, Callback<T> postExecuteAction = {}) {
        return Alpha(target, destinationAlpha, 0, true, false, 0, std::nullopt, std::move(postExecuteAction));
    }
    template <std::derived_from<Component> T>
    static Routine AnimateAlpha(T& target, float destinationAlpha, float duration, Callback<T> postExecuteAction = {}) {
        return Alpha(target, destinationAlpha, duration, true, false, 0, std::nullopt, std::move(postExecuteAction));
    }
    template <std::derived_from<Component> T>
    static Routine AnimateAlpha(T& target, float destinationAlpha, float duration, bool animateChildren,
                                Callback<T> postExecuteAction) {
        return Alpha(target, destinationAlpha, duration, animateChildren, false, 0, std::nullopt,
                     std::move(postExecuteAction));
    }
    template <std::derived_from<Component> T>
    static Routine AnimateAlpha(T& target, float destinationAlpha, float duration, float initialDelay,
                                Callback<T> postExecuteAction) {
        return Alpha(target, destinationAlpha, duration, true, false, initialDelay, std::nullopt,
                     std::move(postExecuteAction));
    }
    template <std::derived_from<Component> T>
    static Routine AnimateAlpha(T& target, float destinationAlpha, float duration, bool destroy, float initialDelay,
                                Callback<T> postExecuteAction) {
        return Alpha(target, destinationAlpha, duration, true, destroy, initialDelay, std::nullopt,
                     std::move(postExecuteAction));
    }
    template <std::derived_from<Component> T>
    static Routine AnimateAlpha(T& target, float destinationAlpha, float duration, AnimationCurve curve,
                                Callback<T> postExecuteAction) {
        return Alpha(target, destinationAlpha, duration, true, false, 0, std::move(curve),
                     std::move(postExecuteAction));
    }

    /// Sets red, green and blue at once, keeping the alpha; the animation ends on the next frame.
    template <std::derived_from<Component> T>
    static Routine AnimateColor(T& target, const Color& targetColor) {
        return ColorAnimationHandler().AnimateColor(target, targetColor, 0, true, false, 0, {});
    }
    template <std::derived_from<Component> T>
    static Routine AnimateColor(T& target, const Color& targetColor, float duration,
                                Callback<T> postExecuteAction = {}) {
        return Colour(target, targetColor, duration, true, 0, std::move(postExecuteAction));
    }
    template <std::derived_from<Component> T>
    static Routine AnimateColor(T& target, const Color& targetColor, float duration, bool animateChildren,
                                Callback<T> postExecuteAction) {
        return Colour(target, targetColor, duration, animateChildren, 0, std::move(postExecuteAction));
    }
    template <std::derived_from<Component> T>
    static Routine AnimateColor(T& target, const Color& targetColor, float duration, float initialDelay,
                                Callback<T> postExecuteAction) {
        return Colour(target, targetColor, duration, true, initialDelay, std::move(postExecuteAction));
    }

    static void StopAllAlphaAnimations(const Component& component);
    static void StopAllColorAnimations(const Component& component);

private:
    template <class T>
    static powder::ColorAnimationHandler::Action Untyped(std::function<void(T*)> action) {
        if (!action) {
            return {};
        }
        return [action = std::move(action)](Component* target) { action(static_cast<T*>(target)); };
    }
    template <class T>
    static Routine Alpha(T& target, float alpha, float duration, bool animateChildren, bool destroy, float initialDelay,
                         std::optional<AnimationCurve> curve, std::function<void(T*)> action) {
        return ColorAnimationHandler().AnimateAlpha(target, alpha, duration, animateChildren, destroy, initialDelay,
                                                    std::move(curve), Untyped<T>(std::move(action)));
    }
    template <class T>
    static Routine Colour(T& target, const Color& color, float duration, bool animateChildren, float initialDelay,
                          std::function<void(T*)> action) {
        return ColorAnimationHandler().AnimateColor(target, color, duration, animateChildren, false, initialDelay,
                                                    Untyped<T>(std::move(action)));
    }

    static inline EngineLocal<Ref<powder::ColorAnimationHandler>> colorAnimationHandler;
};

} // namespace powder
