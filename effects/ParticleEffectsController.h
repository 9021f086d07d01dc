#pragma once

#include "effects/ParticleEffectsControllerData.h"
#include "utilities/MonoSingleton.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace powder {

/// Places short-lived particle effects by name at a point, plays them and removes each once it has finished;
/// a placement by name waits for the effect's cooldown, counted in frame time.
class ParticleEffectsController : public MonoSingleton<ParticleEffectsController> {
public:
    /// An effect that has never been placed.
    static constexpr float neverPlaced = 3.4028235e38f;

    Ref<ParticleEffectsControllerData> data;
    std::vector<Ref<ParticleSystem>> enableParticles;
    std::map<std::string, float, std::less<>> trackers;

    void Fields(FieldVisitor& v) override { v("data", data); }

    void Awake() override;
    void Update() override;
    /// How long since each effect was placed (which decides whether the next request places one), and how many
    /// placed effects still play.
    void VisitState(StateVisitor& state) const override;
    /// Removes every placed effect at once and forgets when each was placed: a new attempt starts as the first.
    void Clear();

    /// The colour (0, 0, 0, 0) keeps the template's start colour; any other replaces it.
    void CreateParticleInPoint(std::string_view particleName, const Color& color, const Vector3& point);
    void CreateParticleInPoint(std::string_view particleName, const Color& color, const Vector3& point,
                               const Quaternion& rotation);
    /// The registry's first effect.
    void CreateParticleInPoint(const Color& color, const Vector3& point);
    /// A copy of `prefab` if its name is registered; no cooldown test.
    void CreateParticleInPoint(const ParticleSystem* prefab, const Color& color, const Vector3& point);
    /// A copy of `prefab`, registered or not; no cooldown test.
    void CreateParticleInPoint(const ParticleSystem* prefab, const Color& color, const Vector3& point,
                               const Quaternion& rotation);

private:
    const ParticleSettings* Find(std::string_view name) const;
    bool CooledDown(const ParticleSettings& entry) const;
    ParticleSystem& Place(const ParticleSystem& prefab, const Color& color, const Vector3& point);
};

} // namespace powder
