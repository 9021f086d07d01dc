#include "looks/DetonatorLook.h"
#include "looks/JumperLook.h"
#include "looks/KeyLook.h"
#include "looks/Look.h"
#include "looks/LooksTypes.h"
#include "looks/PlateLook.h"
#include "looks/RocketLook.h"
#include "mechanisms/PressurePlate.h"
#include "tests/engine/render/RenderFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace powder {
namespace {

using testing::RenderFixture;

/// What one kind looks like from the top-down camera, alone on black: the pixels it covers and their mean colour.
struct Signature {
    std::string kind;
    std::vector<bool> covered;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    int count = 0;
};

constexpr int side = 64;

/// Draws what `build` makes on a fresh scene a little over a unit across, lit from above.
Signature Look(const std::string& kind, const std::function<void(SceneObject&)>& build) {
    RegisterLooksTypes();
    RenderFixture f(side, side);
    Camera& camera = f.TopDownCamera();
    camera.orthographicSize = 0.8f;
    f.SunFromAbove();
    RenderSettings::ambientLight = Color(0.35f, 0.35f, 0.35f);
    SceneObject& object = f.engine.GetScene().CreateObject(kind);
    build(object);
    f.Frame();
    Signature s;
    s.kind = kind;
    s.covered.assign(side * side, false);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const testing::Pixel p = f.At(x, y);
            if (p.r + p.g + p.b > 24) {
                s.covered[y * side + x] = true;
                s.r += static_cast<float>(p.r);
                s.g += static_cast<float>(p.g);
                s.b += static_cast<float>(p.b);
                ++s.count;
            }
        }
    }
    if (s.count > 0) {
        s.r /= static_cast<float>(s.count);
        s.g /= static_cast<float>(s.count);
        s.b /= static_cast<float>(s.count);
    }
    return s;
}

/// A plain object of a kind, in the place of a block `scale` in size.
std::function<void(SceneObject&)> Kind(const std::string& kind, Vector3 scale) {
    return [kind, scale](SceneObject& object) {
        object.GetTransform().SetLocalScale(scale);
        object.SetActive(false);
        object.AddComponent<powder::Look>()->kind = kind;
        object.SetActive(true);
    };
}

template <typename T>
std::function<void(SceneObject&)> Behaviour() {
    return [](SceneObject& object) { object.AddComponent<T>(); };
}

std::function<void(SceneObject&)> Plate(bool inverted) {
    return [inverted](SceneObject& object) {
        object.AddComponent<PressurePlate>()->invers = inverted;
        object.AddComponent<PlateLook>();
    };
}

/// How far apart two mean colours are, in 8-bit steps.
float ColourDistance(const Signature& a, const Signature& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

/// The share of the pixels either covers that both cover.
float Overlap(const Signature& a, const Signature& b) {
    int both = 0;
    int either = 0;
    for (std::size_t i = 0; i < a.covered.size(); ++i) {
        both += a.covered[i] && b.covered[i] ? 1 : 0;
        either += a.covered[i] || b.covered[i] ? 1 : 0;
    }
    return either > 0 ? static_cast<float>(both) / static_cast<float>(either) : 1.0f;
}

TEST(Looks, EveryKindOfObjectIsToldApartFromEveryOtherByColourOrShape) {
    // Kinds that stand in for a block all get the same one, so that only their looks tell them apart.
    const Vector3 block(1.2f, 0.3f, 0.8f);
    const std::vector<Signature> kinds = {
        Look("detonator", Behaviour<DetonatorLook>()),
        Look("rocket", Behaviour<RocketLook>()),
        Look("jumper", Behaviour<JumperLook>()),
        Look("key", Behaviour<KeyLook>()),
        Look("plate", Plate(false)),
        Look("inverted plate", Plate(true)),
        Look("door", Kind("door", block)),
        Look("wall", Kind("wall", block)),
        Look("water", Kind("water", block)),
        Look("conveyor", Kind("conveyor", block)),
        Look("deck", Kind("deck", block)),
        Look("roof", Kind("roof", block)),
        Look("post", Kind("post", Vector3(0.3f, 0.5f, 0.3f))),
        Look("buoy", Kind("buoy", Vector3(0.3f, 0.5f, 0.3f))),
        Look("hub", Kind("hub", Vector3(0.4f, 0.4f, 0.4f))),
        Look("pad", Kind("pad", Vector3(0.7f, 0.04f, 0.7f))),
        Look("target", Kind("target", Vector3(1.2f, 0.01f, 1.2f))),
    };
    for (const Signature& s : kinds) {
        EXPECT_GT(s.count, side * side / 50) << s.kind << " hardly shows";
    }
    // Alike in colour (within 45 of 255 a channel) they must differ in shape (at most 60% of their pixels shared).
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        for (std::size_t j = i + 1; j < kinds.size(); ++j) {
            const float colour = ColourDistance(kinds[i], kinds[j]);
            const float overlap = Overlap(kinds[i], kinds[j]);
            EXPECT_TRUE(colour >= 45.0f || overlap <= 0.6f)
                << kinds[i].kind << " and " << kinds[j].kind << " look alike: colours " << colour << " apart, "
                << overlap * 100.0f << "% of their pixels shared";
        }
    }
}

TEST(Looks, APlateAndAnInvertedPlateDifferInColourWhereTheirPadsLie) {
    const Signature plate = Look("plate", Plate(false));
    const Signature inverted = Look("inverted plate", Plate(true));
    // Same footprint, told apart by colour alone: amber against cyan.
    EXPECT_GT(Overlap(plate, inverted), 0.8f);
    EXPECT_GT(ColourDistance(plate, inverted), 100.0f);
    EXPECT_GT(plate.r, plate.b);
    EXPECT_GT(inverted.b, inverted.r);
}

} // namespace
} // namespace powder
