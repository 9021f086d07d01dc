#include "flow/UiMotion.h"

#include <algorithm>
#include <cmath>

namespace powder {

float UiMotion::Fade(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float UiMotion::Grow(float t) {
    // Ease-out with a small overshoot (about 4% past the end).
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float s = 1.2f;
    const float u = t - 1.0f;
    return 1.0f + u * u * ((s + 1.0f) * u + s);
}

UiMotion::Motion* UiMotion::Find(const SceneObject& group) {
    for (Motion& motion : motions) {
        if (motion.group.Get() == &group && motion.fades) {
            return &motion;
        }
    }
    return nullptr;
}

bool UiMotion::Moving(const SceneObject& group) const {
    return std::any_of(motions.begin(), motions.end(), [&group](const Motion& m) { return m.group.Get() == &group; });
}

void UiMotion::Capture(Motion& motion, SceneObject& group) {
    for (Image* image : group.GetComponentsInChildren<Image>(true)) {
        motion.images.emplace_back(image, image->color.a);
    }
    for (Text* text : group.GetComponentsInChildren<Text>(true)) {
        motion.texts.emplace_back(text, text->color.a);
    }
}

void UiMotion::Apply(Motion& motion, float opacity, float scale) {
    if (SceneObject* group = motion.group.Get()) {
        group->GetTransform().SetLocalScale(motion.scale * scale);
    }
    if (!motion.fades) {
        return;
    }
    for (auto& [image, alpha] : motion.images) {
        if (Image* i = image.Get()) {
            i->color.a = alpha * opacity;
        }
    }
    for (auto& [text, alpha] : motion.texts) {
        if (Text* t = text.Get()) {
            t->color.a = alpha * opacity;
        }
    }
}

void UiMotion::Appear(SceneObject& group, float seconds, float fromScale, float delay) {
    std::erase_if(motions, [&group](const Motion& m) { return m.group.Get() == &group && m.fades; });
    Motion motion;
    motion.group = &group;
    motion.length = std::max(seconds, 0.01f);
    motion.delay = delay;
    motion.fromScale = fromScale;
    motion.scale = group.GetTransform().LocalScale();
    Capture(motion, group);
    Apply(motion, 0.0f, fromScale);
    motions.push_back(std::move(motion));
}

void UiMotion::Grow(SceneObject& group, float seconds, float fromScale, float delay) {
    Motion motion;
    motion.group = &group;
    motion.length = std::max(seconds, 0.01f);
    motion.delay = delay;
    motion.fromScale = fromScale;
    motion.fades = false;
    motion.scale = group.GetTransform().LocalScale();
    Apply(motion, 1.0f, fromScale);
    motions.push_back(std::move(motion));
}

void UiMotion::Leave(SceneObject& group, float seconds, Remove remove) {
    Motion* running = Find(group);
    Motion motion;
    if (running != nullptr && !running->leaving) {
        // Leaving from where its appearance has got to.
        motion = std::move(*running);
        const float shown = Fade((motion.elapsed - motion.delay) / motion.length);
        motion.elapsed = (1.0f - shown) * seconds;
        std::erase_if(motions, [&group](const Motion& m) { return m.group.Get() == &group; });
    } else if (running != nullptr) {
        return;
    } else {
        motion.group = &group;
        motion.scale = group.GetTransform().LocalScale();
        Capture(motion, group);
    }
    motion.leaving = true;
    motion.delay = 0;
    motion.length = std::max(seconds, 0.01f);
    motion.remove = std::move(remove);
    motions.push_back(std::move(motion));
}

void UiMotion::Step(float seconds) {
    std::vector<Motion> done;
    for (Motion& motion : motions) {
        motion.elapsed += seconds;
        const float p = std::clamp((motion.elapsed - motion.delay) / motion.length, 0.0f, 1.0f);
        if (motion.leaving) {
            Apply(motion, 1.0f - Fade(p), 1.0f);
        } else {
            Apply(motion, Fade(p), motion.fromScale + (1.0f - motion.fromScale) * Grow(p));
        }
        if (p >= 1.0f || !motion.group) {
            done.push_back(std::move(motion));
            motion.group = Ref<SceneObject>();
        }
    }
    std::erase_if(motions, [](const Motion& m) { return !m.group; });
    for (Motion& motion : done) {
        if (SceneObject* group = motion.group.Get(); group != nullptr && motion.leaving && motion.remove) {
            motion.remove(*group);
        }
    }
}

} // namespace powder
