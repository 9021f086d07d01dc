/*
 * Flashes a background colour with a coroutine that blends from defaultColor to the target and
 * back. Awake must capture defaultColor first, since each flash starts from it and ends on it.
 */
#include "game/BgFlashMaker.h"

#include "engine/runtime/Engine.h"

namespace powder {

Color BgFlashMaker::BgColor() const {
    if (cameraComponent) {
        return cameraComponent->backgroundColor;
    }
    if (spriteRenderer) {
        return spriteRenderer->color;
    }
    return Color{};
}

void BgFlashMaker::SetBgColor(Color color) {
    if (cameraComponent) {
        cameraComponent->backgroundColor = color;
    } else if (spriteRenderer) {
        spriteRenderer->color = color;
    }
}

void BgFlashMaker::Awake() {
    defaultColor = BgColor();
}

void BgFlashMaker::MakeFlash(float colorMultiplier) {
    // Two running routines would both write the colour each step, so the old one is stopped first.
    if (flashingCoroutine) {
        StopCoroutine(flashingCoroutine);
    }
    flashingCoroutine = StartCoroutine(Flash(colorMultiplier));
}

RoutineBody BgFlashMaker::Flash(float colorMultiplier) {
    const Color target = flashColor * colorMultiplier;
    float elapsed = 0;
    while (elapsed < flashAppearTime) {
        elapsed += Time::DeltaTime();
        SetBgColor(Color::Lerp(defaultColor, target, elapsed / flashAppearTime));
        co_yield nullptr;
    }
    // Steps of 0.02 against 0.05 give factors 0.4, 0.8 and 1.2, so the exact target is set here. A
    // zero duration skips the loop and its division.
    SetBgColor(target);
    co_yield nullptr;

    elapsed = 0;
    while (elapsed < flashDisappearTime) {
        elapsed += Time::DeltaTime();
        SetBgColor(Color::Lerp(target, defaultColor, elapsed / flashDisappearTime));
        co_yield nullptr;
    }
    SetBgColor(defaultColor);
}

} // namespace powder
