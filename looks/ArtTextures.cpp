#include "looks/ArtTextures.h"

#include "engine/math/Mathf.h"
#include "looks/ArtPalette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace powder {

namespace {

using Picture = ProceduralTextures::Picture;

Picture Blank(int w, int h, bool repeat = true) {
    Picture p;
    p.width = w;
    p.height = h;
    p.repeat = repeat;
    p.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    return p;
}

void Put(Picture& p, int x, int y, Color c) {
    std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
    px[0] = static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(c.r) * 255.0f));
    px[1] = static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(c.g) * 255.0f));
    px[2] = static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(c.b) * 255.0f));
    px[3] = static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(c.a) * 255.0f));
}

float Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / static_cast<float>(0xffffff);
}

/// Smooth value noise in [0, 1] that tiles with `period` lattice cells.
float Noise(float x, float y, int period, int seed) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    auto at = [&](int i, int j) {
        return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const float a = Mathf::LerpUnclamped(at(x0, y0), at(x0 + 1, y0), sx);
    const float b = Mathf::LerpUnclamped(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
    return Mathf::LerpUnclamped(a, b, sy);
}

Color Grey(float v, float a = 1.0f) {
    return {v, v, v, a};
}

} // namespace

Picture ArtTextures::Sand() {
    constexpr int size = 128;
    Picture p = Blank(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size;
            const float v = static_cast<float>(y) / size;
            float value = 0.9f + 0.07f * Noise(u * 4.0f, v * 4.0f, 4, 1) + 0.04f * Noise(u * 16.0f, v * 16.0f, 16, 2);
            // Fine grit, and a pebble now and then.
            const float grit = Hash(x, y, 3);
            if (grit > 0.985f) {
                value -= 0.1f;
            } else if (grit < 0.012f) {
                value += 0.06f;
            }
            Put(p, x, y, Grey(std::min(value, 1.0f)));
        }
    }
    return p;
}

Picture ArtTextures::Frame() {
    constexpr int size = 64;
    Picture p = Blank(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size;
            const float v = static_cast<float>(y) / size;
            // Brushed slate: fine diagonal strokes over a soft cloud.
            const float stroke = 0.5f + 0.5f * std::sin((u + v) * Mathf::PI * 16.0f + 3.0f * Noise(u * 8, v * 8, 8, 5));
            const float value = 0.86f + 0.08f * Noise(u * 4, v * 4, 4, 4) + 0.05f * stroke;
            Put(p, x, y, Grey(value));
        }
    }
    return p;
}

Picture ArtTextures::Water() {
    constexpr int size = 128;
    Picture p = Blank(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size;
            const float v = static_cast<float>(y) / size;
            // Bright wavering lines where two ripple fields cross, as light on a moving surface.
            const float n = Noise(u * 6.0f, v * 6.0f, 6, 7) * 2.0f + Noise(u * 12.0f, v * 12.0f, 12, 8);
            const float ripple = std::abs(std::sin((n + u * 2.0f) * Mathf::PI * 2.0f));
            const float highlight = std::pow(1.0f - ripple, 6.0f);
            Put(p, x, y, Grey(0.78f + 0.22f * highlight));
        }
    }
    return p;
}

Picture ArtTextures::Belt() {
    constexpr int size = 64;
    Picture p = Blank(size, size);
    const Color base = ArtPalette::belt;
    const Color mark = ArtPalette::beltMark;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size;
            const float v = static_cast<float>(y) / size;
            // One chevron a tile, pointing along u; ribs across between them.
            const float along = u - std::abs(v - 0.5f) * 0.6f;
            const float f = along - std::floor(along);
            const bool chevron = f > 0.45f && f < 0.62f && v > 0.18f && v < 0.82f;
            const bool rib = (x % 8) == 0;
            Color c = chevron ? mark : base;
            if (!chevron && rib) {
                c = Color(base.r * 0.75f, base.g * 0.75f, base.b * 0.75f);
            }
            if (v < 0.08f || v > 0.92f) {
                c = Color(base.r * 0.6f, base.g * 0.6f, base.b * 0.6f);
            }
            Put(p, x, y, c);
        }
    }
    return p;
}

Picture ArtTextures::Wood() {
    constexpr int size = 64;
    Picture p = Blank(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size;
            const float v = static_cast<float>(y) / size;
            // Four planks across v, grain along u, a dark gap between planks.
            const int plank = y / 16;
            const float grain = Noise(u * 2.0f, v * 16.0f + static_cast<float>(plank) * 3.0f, 16, 9);
            float value = 0.82f + 0.14f * grain + 0.05f * Hash(plank, 0, 10);
            if (y % 16 == 0) {
                value = 0.55f;
            }
            Put(p, x, y, Grey(value));
        }
    }
    return p;
}

Picture ArtTextures::Stone() {
    constexpr int size = 64;
    Picture p = Blank(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Blocks half a tile long, each row shifted by half a block; thin mortar between.
            const int row = y / 16;
            const int shifted = x + (row % 2) * 16;
            const int block = shifted / 32;
            const bool mortar = y % 16 < 2 || shifted % 32 < 2;
            float value = 0.86f + 0.1f * Hash(block, row, 11) +
                          0.05f * Noise(static_cast<float>(x) / 8.0f, static_cast<float>(y) / 8.0f, 8, 12);
            if (mortar) {
                value = 0.62f;
            }
            Put(p, x, y, Grey(std::min(value, 1.0f)));
        }
    }
    return p;
}

Picture ArtTextures::Hazard() {
    constexpr int size = 32;
    Picture p = Blank(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool yellow = ((x + y) / 8) % 2 == 0;
            Put(p, x, y, yellow ? ArtPalette::hazard : Color(0.12f, 0.12f, 0.13f));
        }
    }
    return p;
}

Picture ArtTextures::Rope() {
    constexpr int size = 32;
    Picture p = Blank(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Strands twisting round: diagonal bands, darker where they meet.
            const float t = static_cast<float>(x + y) / 8.0f;
            const float band = 0.5f + 0.5f * std::cos(t * Mathf::PI * 2.0f);
            Put(p, x, y, Grey(0.7f + 0.3f * band));
        }
    }
    return p;
}

Picture ArtTextures::Key() {
    constexpr int size = 64;
    Picture p = Blank(size, size, false);
    const Color gold = ArtPalette::gold;
    const Color dark = ArtPalette::goldDark;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / size;
            const float v = (static_cast<float>(y) + 0.5f) / size;
            // A bow (ring) on the left, a shaft to the right, two teeth below it.
            const float r = std::hypot(u - 0.27f, v - 0.5f);
            const bool bow = r < 0.2f && r > 0.09f;
            const bool shaft = u > 0.42f && u < 0.92f && std::abs(v - 0.5f) < 0.055f;
            const bool teeth = ((u > 0.72f && u < 0.78f) || (u > 0.84f && u < 0.9f)) && v < 0.5f && v > 0.33f;
            const bool inside = bow || shaft || teeth;
            const float edge = bow ? std::min(std::abs(r - 0.2f), std::abs(r - 0.09f)) : 1.0f;
            Put(p, x, y, inside ? (edge < 0.02f ? dark : gold) : Color(0, 0, 0, 0));
        }
    }
    return p;
}

Picture ArtTextures::KeySlot() {
    constexpr int size = 64;
    Picture p = Blank(size, size, false);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / size - 0.5f;
            const float v = (static_cast<float>(y) + 0.5f) / size - 0.5f;
            // A dark rounded well with a light rim, where a key will sit.
            const float r = std::max(std::abs(u), std::abs(v) * 1.6f);
            const float inside = r < 0.46f ? 1.0f : 0.0f;
            const bool rim = r > 0.42f && r < 0.46f;
            Put(p, x, y, rim ? Color(1, 1, 1, 0.55f) : Color(0.0f, 0.0f, 0.0f, 0.35f * inside));
        }
    }
    return p;
}

void ArtTextures::Register() {
    ProceduralTextures::Register("@sand", Sand);
    ProceduralTextures::Register("@frame", Frame);
    ProceduralTextures::Register("@water", Water);
    ProceduralTextures::Register("@belt", Belt);
    ProceduralTextures::Register("@wood", Wood);
    ProceduralTextures::Register("@stone", Stone);
    ProceduralTextures::Register("@hazard", Hazard);
    ProceduralTextures::Register("@rope", Rope);
    ProceduralTextures::Register("@key", Key);
    ProceduralTextures::Register("@keyslot", KeySlot);
}

} // namespace powder
