#include "looks/Look.h"

#include "looks/ArtMeshes.h"
#include "looks/ArtPalette.h"
#include "looks/LookParts.h"

#include <algorithm>
#include <array>

namespace powder {

namespace {

constexpr std::array<const char*, 9> kinds = {"wall", "gate", "deck",   "roof",  "beam",
                                              "hub",  "buoy", "turret", "barrel"};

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
    }
}

} // namespace powder
