#pragma once

#include "engine/render/ParticleSystem.h"
#include "engine/scene/SettingsAsset.h"

#include <vector>

namespace powder {

/// One registered effect: its template (whose object's name is the effect's name) and the least time between
/// two placements.
struct ParticleSettings {
    Ref<ParticleSystem> system;
    float cooldown = 0;

    void Fields(FieldVisitor& v) {
        v("system", system);
        v("cooldown", cooldown);
    }
};

/// The registry of effects that can be placed by name; names are unique within it.
class ParticleEffectsControllerData : public SettingsAsset {
public:
    std::vector<ParticleSettings> defaultParticles;

    const std::vector<ParticleSettings>& DefaultParticles() const { return defaultParticles; }
    void Fields(FieldVisitor& v) override { v("defaultParticles", defaultParticles); }
};

} // namespace powder
