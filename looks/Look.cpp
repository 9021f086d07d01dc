#include "looks/Look.h"

#include "looks/ArtMeshes.h"
#include "looks/ArtPalette.h"
#include "looks/LookParts.h"
#include "powder/PowderSpawnerCircle.h"

#include <algorithm>
#include <array>

namespace powder {

namespace {

constexpr std::array<const char*, 18> kinds = {"wall",     "gate", "door", "deck",   "roof",  "water",
                                               "conveyor", "beam", "hub",  "post",   "buoy",  "turret",
                                               "barrel",   "pad",  "fuse", "target", "reach", "store"};

/// How fast water's ripples and a belt's chevrons run, in texture units a second.
constexpr float waterFlow = 0.06f;
constexpr float beltRun = 0.9f;

} // namespace

bool Look::Known(const std::string& name) {
    return std::find(kinds.begin(), kinds.end(), name) != kinds.end();
}

void Look::CheckData(ProblemSink& problems) {
    if (!Known(kind)) {
        std::string expected;
        for (const char* k : kinds) {
            expected += expected.empty() ? std::string("\"") + k + "\"" : std::string(", \"") + k + "\"";
        }
        problems.Add(*this, "kind", "is \"" + kind + "\", expected one of " + expected);
    }
}

void Look::Awake() {
    if (!Known(kind)) {
        return;
    }
    ModelRenderer& model = LookParts::ModelOf(GetSceneObject());
    const Vector3 size = GetTransform().LossyScale();
    // Sized as the shape it stands in for: a cube of side 1 or a cylinder 1 across and 2 high, both centred.
    auto block = [&](Color color, const char* texture, float tile) {
        model.followScale = true;
        const std::size_t part = LookParts::Add(model, ArtMeshes::Block(), color, Vector3::zero(), Vector3::one(),
                                                texture, Vector2(size.x / tile, size.z / tile));
        return part;
    };
    auto upright = [&](std::shared_ptr<const Mesh> mesh, Color color) {
        model.followScale = true;
        return LookParts::Add(model, std::move(mesh), color, Vector3(0.0f, -1.0f, 0.0f), Vector3(1.0f, 2.0f, 1.0f));
    };
    if (kind == "wall") {
        block(ArtPalette::stone, "@stone", 1.0f);
    } else if (kind == "gate") {
        block(ArtPalette::stone, "@stone", 1.0f);
        LookParts::Add(model, ArtMeshes::Block(), ArtPalette::steel, Vector3(0.0f, 0.5f, 0.0f),
                       Vector3(1.02f, 0.08f / std::max(size.y, 0.01f), 1.1f));
    } else if (kind == "deck") {
        block(ArtPalette::woodTop, "@wood", 1.0f);
    } else if (kind == "roof") {
        // Over its footprint, whatever its own height, so that it reads as a roof from above.
        model.followScale = false;
        const std::size_t roof = LookParts::Add(model, ArtMeshes::Roof(), Color::white(), Vector3(0.0f, -0.05f, 0.0f),
                                                Vector3(size.x, 1.0f, size.z));
        model[roof].material->color.a = 0.92f;
    } else if (kind == "beam") {
        block(Color::white(), "@hazard", 0.35f);
    } else if (kind == "hub") {
        upright(ArtMeshes::Hub(), Color::white());
    } else if (kind == "buoy") {
        model.followScale = false;
        LookParts::Add(model, ArtMeshes::Buoy(), Color::white(), Vector3(0.0f, -size.y, 0.0f),
                       Vector3(1.4f, 1.4f, 1.4f));
    } else if (kind == "turret") {
        upright(ArtMeshes::Hub(), ArtPalette::steelLight);
    } else if (kind == "barrel") {
        block(ArtPalette::steel, "", 1.0f);
    } else if (kind == "door") {
        const std::size_t leaf = block(ArtPalette::doorLeaf, "@stone", 1.0f);
        model[leaf].material->color = Color::Lerp(ArtPalette::doorLeaf, ArtPalette::doorLeafTop, 0.3f);
        // Leaves slide apart from the door's middle: the arrow points the way this one goes.
        const bool outwards = GetTransform().LocalPosition().x >= 0.0f;
        const std::size_t arrow =
            LookParts::AddUnlit(model, ArtMeshes::Arrow(), ArtPalette::doorMark, Vector3(0.0f, 0.51f, 0.0f),
                                Vector3(0.8f, 1.0f, 0.8f * size.x / std::max(size.z, 0.01f)));
        if (!outwards) {
            model[arrow].rotation = Quaternion::AngleAxis(180.0f, Vector3::up());
        }
    } else if (kind == "water") {
        const std::size_t surface = block(ArtPalette::water, "@water", 2.0f);
        model[surface].material->mainTextureScroll = Vector2(waterFlow, waterFlow * 0.5f);
        model[surface].castsShadow = false;
    } else if (kind == "conveyor") {
        const std::size_t belt = block(Color::white(), "@belt", std::max(size.z, 0.01f));
        model[belt].material->mainTextureScroll = Vector2(-beltRun / std::max(size.z, 0.01f), 0.0f);
        model[belt].castsShadow = false;
        // Rollers at both ends, round whatever the belt's own thickness.
        const float across = 0.3f;
        for (const float end : {-0.5f, 0.5f}) {
            LookParts::Add(model, ArtMeshes::Roller(), Color::white(), Vector3(end, 0.0f, 0.0f),
                           Vector3(across / std::max(size.x, 0.01f), across / std::max(size.y, 0.001f), 1.02f));
        }
    } else if (kind == "post") {
        // A cylinder's place stands on the ground from its centre less its half height.
        model.followScale = false;
        LookParts::Add(model, ArtMeshes::Post(), Color::white(), Vector3(0.0f, -size.y, 0.0f),
                       Vector3(1.15f, 2.0f * size.y, 1.15f));
    } else if (kind == "pad") {
        model.followScale = false;
        const float across = std::max(size.x, size.z);
        LookParts::Add(model, ArtMeshes::DetonatorBase(), ArtPalette::steelLight, Vector3(0.0f, -size.y, 0.0f),
                       Vector3(across * 1.1f, 0.5f, across * 1.1f));
        const std::size_t ring =
            LookParts::Add(model, ArtMeshes::HazardRing(), Color::white(), Vector3(0.0f, -size.y, 0.0f),
                           Vector3(across * 1.1f, 0.5f, across * 1.1f), "@hazard", Vector2(9.0f, 1.0f));
        model[ring].castsShadow = false;
    } else if (kind == "fuse" || kind == "target" || kind == "reach") {
        model.followScale = false;
        const float radius = 0.5f * std::max(size.x, size.z);
        const Color colour = kind == "fuse"     ? ArtPalette::ember
                             : kind == "target" ? ArtPalette::target
                                                : Hex(0xFFC928, 0.6f);
        LookParts::AddUnlit(model, ArtMeshes::ThinRing(), colour, Vector3(0.0f, 0.004f, 0.0f), Vector3::one() * radius);
        if (kind != "reach") {
            LookParts::AddUnlit(model, ArtMeshes::ThinRing(), colour, Vector3(0.0f, 0.004f, 0.0f),
                                Vector3::one() * radius * 0.55f);
            LookParts::AddUnlit(model, ArtMeshes::FlatDisc(), Color(colour.r, colour.g, colour.b, 0.35f),
                                Vector3(0.0f, 0.002f, 0.0f), Vector3::one() * radius * 0.25f);
        }
    } else if (kind == "store") {
        model.followScale = false;
        float range = 0.5f;
        if (const PowderSpawnerCircle* store = GetSceneObject().GetComponent<PowderSpawnerCircle>()) {
            range = store->range;
        }
        LookParts::Add(model, ArtMeshes::FlatDisc(), ArtPalette::sack,
                       Vector3(0.0f, -GetTransform().Position().y, 0.0f), Vector3::one() * (range + 0.15f));
        LookParts::AddUnlit(model, ArtMeshes::ThinRing(), ArtPalette::sackSeam,
                            Vector3(0.0f, 0.003f - GetTransform().Position().y, 0.0f),
                            Vector3::one() * (range + 0.15f));
    }
}

} // namespace powder
