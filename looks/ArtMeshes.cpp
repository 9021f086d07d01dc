#include "looks/ArtMeshes.h"

#include "engine/math/Mathf.h"
#include "looks/ArtPalette.h"
#include "looks/MeshKit.h"

#include <cmath>
#include <vector>

namespace powder {

namespace {

using P = ArtPalette;

Color Darker(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

/// Lying along +Z: what `Revolve` builds along Y, turned.
Quaternion AlongZ() {
    return Quaternion::AngleAxis(90.0f, Vector3::right());
}

/// A flat fin: a triangle-ish outline in X and Z, raised a little.
void Fin(MeshKit& k, std::vector<Vector2> outline, float y0, float y1, Color color) {
    k.Prism(outline, y0, y1, color, Darker(color, 0.8f));
}

} // namespace

std::shared_ptr<const Mesh> ArtMeshes::Rocket() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        const float r = 0.15f;
        const Vector3 axis(0.0f, r + 0.01f, 0.0f);
        // Body, turned so that its profile's height runs along +Z.
        k.Place(axis + Vector3(0, 0, -0.4f), AlongZ());
        k.Revolve({{0.09f, -0.06f}, {0.11f, 0.0f}}, 16, P::nozzle);
        k.Revolve({{0.11f, 0.0f}, {r, 0.04f}, {r, 0.42f}}, 20, P::rocketBody);
        k.Revolve({{r, 0.42f}, {r, 0.5f}}, 20, P::rocketRed);
        k.Revolve({{r, 0.5f}, {r, 0.62f}}, 20, P::rocketBody);
        k.Revolve({{r, 0.62f}, {0.12f, 0.74f}, {0.07f, 0.85f}, {0.0f, 0.93f}}, 20, P::rocketRed);
        // Fins at the tail, flat to either side and one on top.
        k.Unplace();
        Fin(k, {{0.1f, -0.4f}, {0.33f, -0.46f}, {0.3f, -0.3f}, {0.12f, -0.12f}}, axis.y - 0.02f, axis.y + 0.02f,
            P::rocketRed);
        Fin(k, {{-0.1f, -0.4f}, {-0.12f, -0.12f}, {-0.3f, -0.3f}, {-0.33f, -0.46f}}, axis.y - 0.02f, axis.y + 0.02f,
            P::rocketRed);
        k.Box(axis + Vector3(0.0f, r + 0.04f, -0.3f), {0.04f, 0.1f, 0.24f}, P::rocketRed, Darker(P::rocketRed, 0.8f));
        // The porthole on top of the body.
        k.Place(axis + Vector3(0.0f, 0.0f, 0.02f));
        k.Revolve({{0.065f, r - 0.01f}, {0.065f, r + 0.012f}, {0.0f, r + 0.02f}}, 16, P::porthole);
        k.Revolve({{0.085f, r - 0.02f}, {0.085f, r + 0.004f}, {0.066f, r + 0.008f}}, 16, P::steelLight);
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::Jumper() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        const float r = 0.09f;
        const Vector3 axis(0.0f, r, 0.0f);
        k.Place(axis + Vector3(0, 0, -0.28f), AlongZ());
        k.Revolve({{0.06f, -0.04f}, {0.07f, 0.0f}}, 12, P::nozzle);
        k.Revolve({{0.07f, 0.0f}, {r, 0.03f}, {r, 0.36f}}, 16, P::jumperBody);
        k.Revolve({{r, 0.36f}, {0.06f, 0.48f}, {0.0f, 0.56f}}, 16, P::jumperFin);
        k.Unplace();
        Fin(k, {{0.06f, -0.28f}, {0.21f, -0.32f}, {0.19f, -0.2f}, {0.07f, -0.1f}}, r - 0.015f, r + 0.015f,
            P::jumperFin);
        Fin(k, {{-0.06f, -0.28f}, {-0.07f, -0.1f}, {-0.19f, -0.2f}, {-0.21f, -0.32f}}, r - 0.015f, r + 0.015f,
            P::jumperFin);
        // A white band, so that it reads as a rocket of its own kind.
        k.Place(axis + Vector3(0, 0, -0.28f), AlongZ());
        k.Revolve({{r + 0.002f, 0.24f}, {r + 0.002f, 0.3f}}, 16, P::rocketBody);
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::Flame() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Place(Vector3::zero(), Quaternion::AngleAxis(-90.0f, Vector3::right()));
        k.Revolve({{0.0f, 0.0f}, {0.6f, 0.15f}, {0.45f, 0.5f}, {0.0f, 1.0f}}, 12, Color::white());
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::DetonatorBase() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Revolve({{0.46f, 0.0f}, {0.46f, 0.09f}, {0.44f, 0.12f}, {0.0f, 0.12f}}, 28, P::steel);
        // Four bolts around the rim.
        for (int i = 0; i < 4; ++i) {
            const float a = Mathf::PI * 0.25f + Mathf::PI * 0.5f * static_cast<float>(i);
            k.Place(Vector3(0.38f * std::cos(a), 0.12f, 0.38f * std::sin(a)));
            k.Revolve({{0.03f, 0.0f}, {0.03f, 0.015f}, {0.0f, 0.02f}}, 8, P::steelLight);
        }
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::HazardRing() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Ring(0.28f, 0.36f, 0.125f, 36, Color::white());
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::Button() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Revolve({{0.25f, 0.0f}, {0.25f, 0.05f}, {0.22f, 0.12f}, {0.14f, 0.17f}, {0.0f, 0.19f}}, 28, Color::white());
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::ThinRing() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Ring(0.86f, 1.0f, 0.0f, 48, Color::white());
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::FlatDisc() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Disc(1.0f, 0.0f, 40, Color::white());
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::Key() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        const float y0 = 0.02f;
        const float y1 = 0.08f;
        const Color side = P::goldDark;
        // The bow: a ring of short segments, each a convex prism.
        constexpr int segments = 16;
        for (int i = 0; i < segments; ++i) {
            const float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / segments;
            const float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / segments;
            const float ri = 0.07f;
            const float ro = 0.16f;
            k.Prism({{ri * std::cos(a0), ri * std::sin(a0)},
                     {ro * std::cos(a0), ro * std::sin(a0)},
                     {ro * std::cos(a1), ro * std::sin(a1)},
                     {ri * std::cos(a1), ri * std::sin(a1)}},
                    y0, y1, P::gold, side);
        }
        k.Prism({{0.15f, -0.04f}, {0.8f, -0.04f}, {0.8f, 0.04f}, {0.15f, 0.04f}}, y0, y1, P::gold, side);
        k.Prism({{0.56f, -0.04f}, {0.62f, -0.04f}, {0.62f, -0.16f}, {0.56f, -0.16f}}, y0, y1, P::gold, side);
        k.Prism({{0.7f, -0.04f}, {0.77f, -0.04f}, {0.77f, -0.2f}, {0.7f, -0.2f}}, y0, y1, P::gold, side);
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::PlateBase() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Box({0.0f, 0.02f, 0.0f}, {1.0f, 0.04f, 1.0f}, P::steel, Darker(P::steel, 0.8f));
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::PlatePad() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Box({0.0f, 0.0f, 0.0f}, {0.84f, 0.08f, 0.84f}, Color::white(), Darker(Color::white(), 0.75f));
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::PlateDot() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Disc(0.18f, 0.0f, 28, Color::white());
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::PlateRing() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Ring(0.2f, 0.3f, 0.0f, 36, Color::white());
        // An arrow inside, pointing up the picture: lift, not press.
        k.Prism({{-0.09f, 0.0f}, {0.0f, 0.13f}, {0.09f, 0.0f}}, 0.0f, 0.0f, Color::white(), Color::white());
        k.Prism({{-0.035f, -0.12f}, {-0.035f, 0.01f}, {0.035f, 0.01f}, {0.035f, -0.12f}}, 0.0f, 0.0f, Color::white(),
                Color::white());
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::Block() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Box(Vector3::zero(), Vector3::one(), Color::white(), Darker(Color::white(), 0.72f));
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::Arrow() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Prism({{0.05f, -0.2f}, {0.3f, 0.0f}, {0.05f, 0.2f}}, 0.0f, 0.0f, Color::white(), Color::white());
        k.Prism({{-0.3f, -0.07f}, {0.06f, -0.07f}, {0.06f, 0.07f}, {-0.3f, 0.07f}}, 0.0f, 0.0f, Color::white(),
                Color::white());
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::Post() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Revolve({{0.15f, 0.0f}, {0.15f, 0.92f}, {0.0f, 0.92f}}, 16, P::wood);
        k.Revolve({{0.17f, 0.88f}, {0.17f, 1.0f}, {0.0f, 1.0f}}, 16, P::steel);
        // Growth rings on the cap's top show it is wood under iron.
        k.Ring(0.05f, 0.09f, 1.002f, 16, P::steelLight);
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::Buoy() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        const Color white = P::rocketBody;
        k.Revolve({{0.2f, 0.0f}, {0.22f, 0.2f}}, 20, P::buoy);
        k.Revolve({{0.22f, 0.2f}, {0.22f, 0.32f}}, 20, white);
        k.Revolve({{0.22f, 0.32f}, {0.2f, 0.45f}, {0.12f, 0.52f}, {0.0f, 0.54f}}, 20, P::buoy);
        k.Ring(0.0f, 0.06f, 0.545f, 12, white);
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::Roller() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Place({0.0f, 0.0f, -0.5f}, Quaternion::AngleAxis(90.0f, Vector3::right()));
        k.Revolve({{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, 1.0f}}, 14, P::steelLight);
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::Roof() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        const Color tile = P::roof;
        const Color tileTop = P::roofTop;
        // Two slopes meeting at a ridge along Z, their undersides open; gable ends closed.
        const float half = 0.58f;
        const float rise = 0.28f;
        const float depth = 0.56f;
        for (const float side : {-1.0f, 1.0f}) {
            // Each slope as a thin box turned about Z.
            const float angle = std::atan2(rise, half) * Mathf::Rad2Deg;
            k.Place({side * half * 0.5f, rise * 0.5f, 0.0f}, Quaternion::AngleAxis(-side * angle, Vector3::forward()));
            k.Box(Vector3::zero(), {std::hypot(half, rise), 0.04f, depth * 2.0f}, side < 0 ? tileTop : tile,
                  Darker(tile, 0.7f));
        }
        k.Unplace();
        k.Box({0.0f, rise + 0.01f, 0.0f}, {0.06f, 0.04f, depth * 2.0f + 0.02f}, Darker(tile, 0.6f), Darker(tile, 0.5f));
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::Hub() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Revolve({{0.5f, 0.0f}, {0.5f, 0.8f}, {0.42f, 0.9f}, {0.0f, 0.9f}}, 24, P::hub);
        k.Revolve({{0.22f, 0.9f}, {0.22f, 1.0f}, {0.0f, 1.0f}}, 16, P::hazard);
        for (int i = 0; i < 6; ++i) {
            const float a = Mathf::PI / 3.0f * static_cast<float>(i);
            k.Place(Vector3(0.33f * std::cos(a), 0.9f, 0.33f * std::sin(a)));
            k.Revolve({{0.04f, 0.0f}, {0.04f, 0.03f}, {0.0f, 0.04f}}, 8, P::steel);
        }
        return k.Build();
    }();
    return mesh;
}

std::shared_ptr<const Mesh> ArtMeshes::RopeSpan() {
    static const std::shared_ptr<const Mesh> mesh = [] {
        MeshKit k;
        k.Revolve({{0.5f, -1.0f}, {0.5f, 1.0f}}, 10, Color::white());
        return k.Build();
    }();
    return mesh;
}

} // namespace powder
