#include "looks/DetonatorLook.h"

#include "engine/math/Mathf.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneHost.h"
#include "looks/ArtMeshes.h"
#include "looks/ArtPalette.h"
#include "looks/LookParts.h"

#include <cmath>

namespace powder {

namespace {

constexpr float buttonHeight = 0.12f;

} // namespace

void DetonatorLook::Awake() {
    // A new detonator is a new level: the ground is clean again.
    RenderSettings::marksGeneration = RenderSettings::marksGeneration + 1;
    ModelRenderer& model = LookParts::ModelOf(GetSceneObject());
    LookParts::Add(model, ArtMeshes::DetonatorBase(), Color::white(), Vector3::zero());
    const std::size_t ring = LookParts::Add(model, ArtMeshes::HazardRing(), Color::white(), Vector3::zero(),
                                            Vector3::one(), "@hazard", Vector2(9.0f, 1.0f));
    model[ring].castsShadow = false;
    button = LookParts::Add(model, ArtMeshes::Button(), ArtPalette::button, Vector3(0.0f, buttonHeight, 0.0f));
    pulse = LookParts::AddUnlit(model, ArtMeshes::ThinRing(), ArtPalette::button, Vector3(0.0f, 0.004f, 0.0f));
    flash = LookParts::AddUnlit(model, ArtMeshes::FlatDisc(), ArtPalette::buttonLit, Vector3(0.0f, 0.2f, 0.0f));
    model[flash].visible = false;
}

void DetonatorLook::LateUpdate() {
    Detonator* detonator = GetSceneObject().GetComponent<Detonator>();
    ModelRenderer* model = GetSceneObject().GetComponent<ModelRenderer>();
    if (detonator == nullptr || model == nullptr) {
        return;
    }
    const double now = LookParts::Now(GetSceneObject());
    Animator* animator = detonator->animator.Get();
    if (!lit && animator != nullptr && animator->GetBool("Activated")) {
        lit = true;
        litAt = now;
    }
    const Detonator::Touch was = touch;
    touch = detonator->TouchState();
    if (touch == Detonator::Touch::Refused && was != Detonator::Touch::Refused) {
        refusal = 0.0f;
    }
    refusal = touch == Detonator::Touch::Refused
                  ? Mathf::Min(refusal + Host()->DeltaTime() / Detonator::refusedShowTime, 1.0f)
                  : 0.0f;
    ModelRenderer::Part& b = (*model)[button];
    ModelRenderer::Part& p = (*model)[pulse];
    ModelRenderer::Part& f = (*model)[flash];
    if (lit) {
        const float since = static_cast<float>(now - litAt);
        b.position.y = buttonHeight - 0.08f;
        // Glowing, flickering a little like something that has caught.
        const float flicker = 0.9f + 0.1f * std::sin(since * 31.0f);
        b.material->color = Color::Lerp(ArtPalette::buttonLit, Color::white(), 0.25f * flicker);
        p.visible = false;
        // One flash, spreading and fading.
        const float t = Mathf::Clamp01(since / 0.35f);
        f.visible = t < 1.0f;
        f.scale = Vector3::one() * (0.3f + 0.9f * t);
        f.material->color = Color(1.0f, 0.85f, 0.4f, 0.8f * (1.0f - t));
        return;
    }
    const float phase = static_cast<float>(std::fmod(now, static_cast<double>(pulsePeriod))) / pulsePeriod;
    p.visible = true;
    p.scale = Vector3::one() * (0.5f + 0.5f * phase);
    p.material->color = Color(ArtPalette::button.r, ArtPalette::button.g, ArtPalette::button.b, 0.7f * (1.0f - phase));
    // The button breathes with the pulse.
    const float breath = 0.5f + 0.5f * std::cos(phase * 2.0f * Mathf::PI);
    Color colour = Color::Lerp(ArtPalette::button, Color(1.0f, 0.45f, 0.4f), 0.25f * breath);
    b.position = Vector3(0.0f, buttonHeight, 0.0f);
    if (touch == Detonator::Touch::Pressed) {
        b.position.y = buttonHeight - 0.04f;
        colour = Color::Lerp(ArtPalette::button, Color::white(), 0.35f);
    } else if (touch == Detonator::Touch::Refused) {
        colour = Color::Lerp(Color(0.35f, 0.35f, 0.38f), colour, refusal);
        b.position.x = 0.03f * std::sin(refusal * 40.0f) * (1.0f - refusal);
    }
    b.material->color = colour;
}

} // namespace powder
