#include "game/StateHash.h"

#include "engine/core/BitCast.h"
#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/StateVisitor.h"
#include "game/GameController.h"

#include <cstdio>
#include <string_view>

namespace powder {

namespace {

class Fnv1a final : public StateVisitor {
public:
    explicit Fnv1a(double now) : now(now) {}

    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 0x100000001b3ull;
        }
    }
    void Byte(std::uint8_t value) { Bytes(&value, 1); }
    void Text(std::string_view text) {
        const auto size = static_cast<std::uint64_t>(text.size());
        Word(size);
        Bytes(text.data(), text.size());
    }
    void Word(std::uint64_t value) {
        // Little-endian whatever the machine, so hashes compare across machines.
        for (int i = 0; i < 8; ++i) {
            Byte(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    void Float(float value) { Word(BitCast<std::uint32_t>(value)); }
    void Vector(const Vector3& v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }

    void Flag(bool value) override { Byte(value ? 1 : 0); }
    void Number(float value) override { Float(value); }
    void Count(std::uint64_t value) override { Word(value); }
    void Moment(double gameTime) override { Word(BitCast<std::uint64_t>(gameTime - now)); }

    std::uint64_t hash = 0xcbf29ce484222325ull;

private:
    double now;
};

/// Whether the object plays a part in what happens next. One on its way out (gone at the end of the frame) and
/// already switched off takes none: a level being cleared, its grains. The hidden hosts of the shared routines
/// (hidden and kept across loads) hold nothing of their own: each routine's owner hands over where it has got
/// to, and a host made on first use changes nothing that follows.
bool TakesPart(const SceneObject& object) {
    if (object.IsDestroying() && !object.ActiveInHierarchy()) {
        return false;
    }
    return !(object.hideInHierarchy && object.keepAcrossLoads);
}

void HashObject(Fnv1a& h, const SceneObject& object) {
    if (!TakesPart(object)) {
        return;
    }
    h.Text(object.Name());
    h.Byte(object.ActiveSelf() ? 1 : 0);
    h.Byte(object.ActiveInHierarchy() ? 1 : 0);
    const Transform& t = object.GetTransform();
    h.Vector(t.Position());
    const Quaternion r = t.Rotation();
    h.Float(r.x);
    h.Float(r.y);
    h.Float(r.z);
    h.Float(r.w);
    h.Vector(t.LossyScale());
    for (const auto& component : object.Components()) {
        component->VisitState(h);
    }
    for (const Transform* child : t.Children()) {
        HashObject(h, child->GetSceneObject());
    }
}

Fnv1a HashState(const Scene& scene, const GameController* game, double gameTime) {
    // Components may ask the engine (the settings store, the clock) while they hand over their state.
    const Engine::Scope use(Engine::Of(scene));
    Fnv1a h(gameTime);
    for (const Transform* root : scene.Roots()) {
        HashObject(h, root->GetSceneObject());
    }
    // Every grain's turn and every sample of the point sampler comes from here.
    for (const std::uint32_t word : Random::GetState().words) {
        h.Word(word);
    }
    h.Byte(game != nullptr ? static_cast<std::uint8_t>(game->State()) : 255);
    return h;
}

} // namespace

std::uint64_t StateHash(const Scene& scene, const GameController* game, double gameTime) {
    Fnv1a h = HashState(scene, game, gameTime);
    h.Word(BitCast<std::uint64_t>(gameTime));
    return h.hash;
}

std::uint64_t StateHashApartFromTheClock(const Scene& scene, const GameController* game, double gameTime) {
    return HashState(scene, game, gameTime).hash;
}

std::string StateHashText(std::uint64_t hash) {
    // Sixteen hex digits and the terminating null; zero padding keeps every text the same length,
    // so 255 becomes "00000000000000ff".
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace powder
