#include "effects/ParticleEffectsController.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/StateVisitor.h"

namespace powder {

void ParticleEffectsController::Awake() {
    // The base goes first because the check below needs Instance() to be settled.
    MonoSingleton::Awake();
    // A controller the singleton has just refused is on its way out: it registers nothing.
    if (Instance() != this || !data) {
        return;
    }
    for (const ParticleSettings& entry : data->defaultParticles) {
        if (entry.system) {
            // The starting value is the largest finite float, so an ordinary cooldown counts as
            // already over. If a name repeats, emplace keeps the first entry.
            trackers.emplace(entry.system->GetSceneObject().Name(), neverPlaced);
        }
    }
}

void ParticleEffectsController::Update() {
    for (auto& [name, sincePlaced] : trackers) {
        if (sincePlaced < neverPlaced) {
            sincePlaced += Time::DeltaTime();
        }
    }
    std::vector<Ref<ParticleSystem>> finished;
    for (const Ref<ParticleSystem>& copy : enableParticles) {
        if (!copy || !copy->IsAlive()) {
            finished.push_back(copy);
        }
    }
    for (const Ref<ParticleSystem>& copy : finished) {
        std::erase(enableParticles, copy);
        if (ParticleSystem* system = copy.Get()) {
            Engine::Of(*this).Destroy(system->GetSceneObject());
        }
    }
}

void ParticleEffectsController::VisitState(StateVisitor& state) const {
    for (const auto& [name, sincePlaced] : trackers) {
        state.Number(sincePlaced);
    }
    state.Count(enableParticles.size());
}

void ParticleEffectsController::Clear() {
    for (const Ref<ParticleSystem>& copy : enableParticles) {
        if (ParticleSystem* system = copy.Get()) {
            system->GetSceneObject().SetActive(false);
            Engine::Of(*this).Destroy(system->GetSceneObject());
        }
    }
    enableParticles.clear();
    for (auto& [name, sincePlaced] : trackers) {
        sincePlaced = neverPlaced;
    }
}

// Returns the first entry whose template object bears the name, or null. The pointer leads into
// the data's own list, so it holds only while that list is unchanged.
const ParticleSettings* ParticleEffectsController::Find(std::string_view name) const {
    if (!data) {
        return nullptr;
    }
    for (const ParticleSettings& entry : data->defaultParticles) {
        if (entry.system && entry.system->GetSceneObject().Name() == name) {
            return &entry;
        }
    }
    return nullptr;
}

// `entry.system` must be set, which both kinds of caller check beforehand. A name without a
// tracker counts as not ready. With a cooldown of 2, an effect placed 1.5 seconds ago is refused
// and one placed 2 seconds ago is allowed.
bool ParticleEffectsController::CooledDown(const ParticleSettings& entry) const {
    auto it = trackers.find(entry.system->GetSceneObject().Name());
    return it != trackers.end() && entry.cooldown <= it->second;
}

void ParticleEffectsController::CreateParticleInPoint(std::string_view particleName, const Color& color,
                                                      const Vector3& point) {
    if (const ParticleSettings* entry = Find(particleName); entry != nullptr && CooledDown(*entry)) {
        CreateParticleInPoint(entry->system.Get(), color, point);
    }
}

void ParticleEffectsController::CreateParticleInPoint(std::string_view particleName, const Color& color,
                                                      const Vector3& point, const Quaternion& rotation) {
    if (const ParticleSettings* entry = Find(particleName); entry != nullptr && CooledDown(*entry)) {
        CreateParticleInPoint(entry->system.Get(), color, point, rotation);
    }
}

void ParticleEffectsController::CreateParticleInPoint(const Color& color, const Vector3& point) {
    // With an empty registry there is no first effect to place.
    if (!data || data->defaultParticles.empty()) {
        return;
    }
    const ParticleSettings& first = data->defaultParticles.front();
    // If the first entry is unset or still cooling down, nothing is placed; later entries are not
    // tried.
    if (first.system && CooledDown(first)) {
        CreateParticleInPoint(first.system.Get(), color, point);
    }
}

ParticleSystem& ParticleEffectsController::Place(const ParticleSystem& prefab, const Color& color,
                                                 const Vector3& point) {
    const Transform& source = prefab.GetTransform();
    ParticleSystem& copy = Engine::Of(*this).Instantiate(prefab, &GetTransform());
    // Keep the template's world placement, as a root template would have it.
    copy.GetTransform().SetPositionAndRotation(source.Position(), source.Rotation());
    if (!(color == Color(0, 0, 0, 0))) {
        copy.main.startColor = color;
    }
    copy.GetTransform().SetPosition(point);
    return copy;
}

void ParticleEffectsController::CreateParticleInPoint(const ParticleSystem* prefab, const Color& color,
                                                      const Vector3& point) {
    if (prefab == nullptr) {
        return;
    }
    auto it = trackers.find(prefab->GetSceneObject().Name());
    if (it == trackers.end()) {
        return;
    }
    it->second = 0;
    ParticleSystem& copy = Place(*prefab, color, point);
    copy.Play();
    enableParticles.emplace_back(&copy);
}

void ParticleEffectsController::CreateParticleInPoint(const ParticleSystem* prefab, const Color& color,
                                                      const Vector3& point, const Quaternion& rotation) {
    if (prefab == nullptr) {
        return;
    }
    // An unregistered template gets no tracker here, so placing it starts no cooldown.
    if (auto it = trackers.find(prefab->GetSceneObject().Name()); it != trackers.end()) {
        it->second = 0;
    }
    ParticleSystem& copy = Place(*prefab, color, point);
    // Turned before Play, so that the effect starts in its final orientation.
    copy.GetTransform().SetRotation(rotation);
    copy.Play();
    enableParticles.emplace_back(&copy);
}

} // namespace powder
