#include "effects/ColorAnimationHandler.h"

#include "effects/ColorUtil.h"
#include "effects/Renderable.h"
#include "engine/math/Mathf.h"
#include "engine/runtime/Engine.h"

#include <utility>
#include <vector>

namespace powder {

namespace {

/// The eased, clamped fraction of an animation at `elapsed`; 1 for an animation without duration.
float Progress(float elapsed, float duration, const std::optional<AnimationCurve>& curve) {
    if (duration <= 0) {
        return 1;
    }
    // Without a curve, 0.5 seconds into a duration of 2 gives 0.25; a curve value of 1.2 is
    // clamped to 1.
    const float u = elapsed / duration;
    return Mathf::Clamp01(curve ? curve->Evaluate(u) : u);
}

/// Exactly `to` at the end, so that the last write of an animation lands on its goal.
float Towards(float from, float to, float t) {
    return t >= 1 ? to : from + (to - from) * t;
}

} // namespace

ColorAnimationHandler* ColorAnimationHandler::Instance() {
    ColorAnimationHandler* host = instance->Get();
    return Usable(host) ? host : nullptr;
}

bool ColorAnimationHandler::Usable(const ColorAnimationHandler* host) {
    // A host on its way out (destroyed this frame) would take the animations started now with it; one of another
    // engine is not this run's.
    return host != nullptr && !host->IsDestroying() && !host->GetSceneObject().IsDestroying() && Engine::HasActive() &&
           &host->GetSceneObject().GetScene() == &Engine::Active().GetScene();
}

void ColorAnimationHandler::Awake() {
    ColorAnimationHandler* current = Instance();
    if (current != nullptr && current != this) {
        Engine::Of(*this).Destroy(GetSceneObject());
        return;
    }
    instance = this;
    SceneObject& object = GetSceneObject();
    object.hideInHierarchy = true;
    object.keepAcrossLoads = true;
    currentAlphaAnimations.clear();
    currentColorAnimations.clear();
}

Routine ColorAnimationHandler::AnimateAlpha(Component& target, float alpha, float duration, bool animateChildren,
                                            bool destroy, float initialDelay,
                                            std::optional<AnimationCurve> animationCurve, Action action) {
    return Begin(target, currentAlphaAnimations,
                 AlphaAnimation(&target, alpha, duration, animateChildren, destroy, initialDelay,
                                std::move(animationCurve), std::move(action)));
}

Routine ColorAnimationHandler::AnimateColor(Component& target, const Color& color, float duration, bool animateChildren,
                                            bool destroy, float initialDelay, Action action) {
    return Begin(target, currentColorAnimations,
                 ColorAnimation(&target, color, duration, animateChildren, destroy, initialDelay, std::nullopt,
                                std::move(action)));
}

RoutineBody ColorAnimationHandler::AlphaAnimation(Ref<Component> target, float alpha, float duration,
                                                  bool animateChildren, bool destroy, float initialDelay,
                                                  std::optional<AnimationCurve> animationCurve, Action action) {
    // For Kind::Alpha only the goal's alpha is read; the zeros never reach an adapter.
    return Animate(Kind::Alpha, target, Color(0, 0, 0, alpha), duration, animateChildren, destroy, initialDelay,
                   std::move(animationCurve), std::move(action));
}

RoutineBody ColorAnimationHandler::ColorAnimation(Ref<Component> target, Color color, float duration,
                                                  bool animateChildren, bool destroy, float initialDelay,
                                                  std::optional<AnimationCurve> animationCurve, Action action) {
    return Animate(Kind::Color, target, color, duration, animateChildren, destroy, initialDelay,
                   std::move(animationCurve), std::move(action));
}

void ColorAnimationHandler::StopAnimations(const Component& component, AnimationTable& animations) {
    const auto entry = animations.find(component.GetInstanceID());
    if (entry == animations.end()) {
        return;
    }
    // A stopped routine does not reach the erase at the end of Animate, so its entry has to be
    // removed here.
    StopCoroutine(entry->second);
    animations.erase(entry);
}

Routine ColorAnimationHandler::Begin(Component& target, AnimationTable& animations, RoutineBody body) {
    const std::uint64_t key = target.GetInstanceID();
    if (const auto running = animations.find(key); running != animations.end()) {
        // Copied first, because erasing the entry invalidates the iterator.
        const Routine replaced = running->second;
        animations.erase(running);
        StopCoroutine(replaced);
    }
    // Animate yields at least once before it erases its key, so the entry stored below is in place
    // by then and is not left behind.
    const Routine routine = StartCoroutine(std::move(body));
    if (routine) {
        animations[key] = routine;
    }
    return routine;
}

RoutineBody ColorAnimationHandler::Animate(Kind kind, Ref<Component> target, Color goal, float duration,
                                           bool animateChildren, bool destroy, float initialDelay,
                                           std::optional<AnimationCurve> animationCurve, Action action) {
    AnimationTable& animations = kind == Kind::Alpha ? currentAlphaAnimations : currentColorAnimations;
    const std::uint64_t key = target ? target->GetInstanceID() : 0;
    if (initialDelay > 0) {
        co_yield WaitForSeconds(initialDelay);
    }

    // Collected once, after the delay; a target gone by then has no adapters and ends at the first check.
    std::vector<Ref<Renderable>> targets;
    if (const Component* owner = target.Get()) {
        if (animateChildren) {
            for (Renderable* renderable : owner->GetSceneObject().GetComponentsInChildren<Renderable>(true)) {
                targets.emplace_back(renderable);
            }
        } else {
            targets.emplace_back(owner->GetSceneObject().GetComponent<Renderable>());
        }
    }
    std::vector<Color> startColors;
    startColors.reserve(targets.size());
    for (const Ref<Renderable>& renderable : targets) {
        startColors.push_back(renderable ? renderable->GetColor() : Color());
    }

    float elapsed = 0;
    for (;;) {
        elapsed = Mathf::Min(elapsed + Time::DeltaTime(), duration);
        const float t = Progress(elapsed, duration, animationCurve);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            Renderable* renderable = targets[i].Get();
            if (renderable == nullptr) {
                continue;
            }
            Color current = renderable->GetColor();
            if (kind == Kind::Alpha) {
                const float goalAlpha = Mathf::Min(goal.a, renderable->UpperBound);
                current.a = duration > 0 ? Towards(startColors[i].a, goalAlpha, t) : goalAlpha;
                renderable->SetColor(current);
            } else {
                const Color from = ColorUtil::SetAlpha(startColors[i], current.a);
                const Color to = ColorUtil::SetAlpha(goal, current.a);
                renderable->SetColor(
                    Color(Towards(from.r, to.r, t), Towards(from.g, to.g, t), Towards(from.b, to.b, t), current.a));
            }
        }
        co_yield nullptr;

        Component* owner = target.Get();
        if (owner == nullptr || !owner->GetSceneObject().ActiveSelf()) {
            break;
        }
        if (elapsed < duration) {
            continue;
        }
        if (destroy) {
            Engine::Of(*owner).Destroy(owner->GetSceneObject());
        }
        break;
    }

    animations.erase(key);
    if (action) {
        action(target.Get());
    }
}

} // namespace powder
