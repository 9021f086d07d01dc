#include "flow/UiPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace powder {

namespace {

/// Signed distance to a box of half-size (hx, hy) with corners rounded by r, centred on the origin.
float RoundedBox(float x, float y, float hx, float hy, float r) {
    const float qx = std::abs(x) - hx + r;
    const float qy = std::abs(y) - hy + r;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float Segment(float x, float y, float ax, float ay, float bx, float by) {
    const float px = x - ax;
    const float py = y - ay;
    const float dx = bx - ax;
    const float dy = by - ay;
    const float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * h, py - dy * h);
}

/// Signed distance to the triangle abc (inigo quilez's exact form).
float Triangle(float x, float y, const float a[2], const float b[2], const float c[2]) {
    const float* v[3] = {a, b, c};
    float d = 1e9f;
    float sign = 1.0f;
    for (int i = 0, j = 2; i < 3; j = i, ++i) {
        const float ex = v[j][0] - v[i][0];
        const float ey = v[j][1] - v[i][1];
        const float wx = x - v[i][0];
        const float wy = y - v[i][1];
        const float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float bx = wx - ex * h;
        const float by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        const bool c1 = y >= v[i][1];
        const bool c2 = y < v[j][1];
        const bool c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            sign = -sign;
        }
    }
    return sign * std::sqrt(d);
}

/// Coverage of a pixel by the shape whose signed distance (in pixels) is `d`.
float Cover(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

/// A white picture whose alpha is `coverage(x, y)` at each pixel centre, x right and y down from the top left.
UiPicture Paint(std::string name, int width, int height, const std::function<float(float, float)>& coverage) {
    UiPicture picture;
    picture.name = std::move(name);
    picture.width = std::max(width, 1);
    picture.height = std::max(height, 1);
    picture.rgba.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 255);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const float a =
                std::clamp(coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 0.0f, 1.0f);
            picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    }
    return picture;
}

std::string Sized(const char* kind, int a, int b, int c) {
    return std::string("flow/") + kind + "/" + std::to_string(a) + "x" + std::to_string(b) + "/" + std::to_string(c);
}

} // namespace

UiPicture UiPictures::RoundedRect(int width, int height, int radius) {
    const float hx = static_cast<float>(width) * 0.5f;
    const float hy = static_cast<float>(height) * 0.5f;
    const float r = std::min({static_cast<float>(radius), hx, hy});
    return Paint(Sized("rounded", width, height, radius), width, height,
                 [=](float x, float y) { return Cover(RoundedBox(x - hx, y - hy, hx - 0.5f, hy - 0.5f, r)); });
}

UiPicture UiPictures::RoundedOutline(int width, int height, int radius, int thickness) {
    const float hx = static_cast<float>(width) * 0.5f;
    const float hy = static_cast<float>(height) * 0.5f;
    const float r = std::min({static_cast<float>(radius), hx, hy});
    const float t = static_cast<float>(thickness);
    return Paint(Sized("outline", width, height, radius * 1000 + thickness), width, height, [=](float x, float y) {
        const float d = RoundedBox(x - hx, y - hy, hx - 0.5f, hy - 0.5f, r);
        return std::min(Cover(d), Cover(-d - t));
    });
}

UiPicture UiPictures::Disc(int size) {
    const float c = static_cast<float>(size) * 0.5f;
    return Paint(Sized("disc", size, size, 0), size, size,
                 [=](float x, float y) { return Cover(std::hypot(x - c, y - c) - (c - 0.5f)); });
}

UiPicture UiPictures::Ring(int size, int thickness) {
    const float c = static_cast<float>(size) * 0.5f;
    const float t = static_cast<float>(thickness);
    return Paint(Sized("ring", size, size, thickness), size, size, [=](float x, float y) {
        const float d = std::hypot(x - c, y - c);
        return std::min(Cover(d - (c - 0.5f)), Cover((c - 0.5f - t) - d));
    });
}

UiPicture UiPictures::Glow(int size) {
    const float c = static_cast<float>(size) * 0.5f;
    return Paint(Sized("glow", size, size, 0), size, size, [=](float x, float y) {
        const float r = std::min(1.0f, std::hypot(x - c, y - c) / c);
        const float fall = 1.0f - r;
        return fall * fall;
    });
}

UiPicture UiPictures::VerticalFade(int height) {
    const auto h = static_cast<float>(height);
    return Paint(Sized("fade", 4, height, 0), 4, height, [=](float, float y) {
        const float t = y / h;
        return t * t * (3.0f - 2.0f * t);
    });
}

const char* UiPictures::IconName(Icon icon) {
    switch (icon) {
    case Icon::Pause:
        return "pause";
    case Icon::Play:
        return "play";
    case Icon::SoundOn:
        return "sound-on";
    case Icon::SoundOff:
        return "sound-off";
    case Icon::Lock:
        return "lock";
    case Icon::Check:
        return "check";
    case Icon::Retry:
        return "retry";
    case Icon::Bulb:
        return "bulb";
    case Icon::Grid:
        return "grid";
    }
    return "?";
}

UiPicture UiPictures::MakeIcon(Icon icon, int size) {
    // Shapes are laid out on a 0-1 square and measured in pixels of the picture.
    const auto s = static_cast<float>(size);
    const std::string name = std::string("flow/icon/") + IconName(icon) + "/" + std::to_string(size);
    std::function<float(float, float)> distance;
    switch (icon) {
    case Icon::Pause:
        distance = [s](float x, float y) {
            const float left = RoundedBox(x - 0.38f * s, y - 0.5f * s, 0.07f * s, 0.22f * s, 0.03f * s);
            const float right = RoundedBox(x - 0.62f * s, y - 0.5f * s, 0.07f * s, 0.22f * s, 0.03f * s);
            return std::min(left, right);
        };
        break;
    case Icon::Play:
        distance = [s](float x, float y) {
            // A triangle pointing right, its corners rounded a little.
            const float a[2] = {0.36f * s, 0.27f * s};
            const float b[2] = {0.36f * s, 0.73f * s};
            const float c[2] = {0.76f * s, 0.5f * s};
            return Triangle(x, y, a, b, c) - 0.03f * s;
        };
        break;
    case Icon::SoundOn:
    case Icon::SoundOff:
        distance = [s, icon](float x, float y) {
            const float box = RoundedBox(x - 0.3f * s, y - 0.5f * s, 0.07f * s, 0.09f * s, 0.02f * s);
            // The cone: a trapezoid widening to the right.
            const float u = x / s - 0.3f;
            const float v = std::abs(y / s - 0.5f);
            const float cone = std::max({-u, u - 0.2f, v - (0.09f + u * 0.85f)}) * s;
            float shape = std::min(box, cone);
            if (icon == Icon::SoundOn) {
                for (const float radius : {0.14f, 0.25f}) {
                    const float d = std::hypot(x / s - 0.5f, y / s - 0.5f);
                    const float arc = std::abs(d - radius) * s - 0.025f * s;
                    const float clip = std::max(arc, (0.55f - x / s) * s);
                    shape = std::min(shape, std::max(clip, (std::abs(y / s - 0.5f) - radius * 0.8f) * s));
                }
            } else {
                const float a = Segment(x, y, 0.62f * s, 0.38f * s, 0.82f * s, 0.62f * s) - 0.035f * s;
                const float b = Segment(x, y, 0.62f * s, 0.62f * s, 0.82f * s, 0.38f * s) - 0.035f * s;
                shape = std::min({shape, a, b});
            }
            return shape;
        };
        break;
    case Icon::Lock:
        distance = [s](float x, float y) {
            const float body = RoundedBox(x - 0.5f * s, y - 0.6f * s, 0.19f * s, 0.15f * s, 0.04f * s);
            const float d = std::hypot(x / s - 0.5f, y / s - 0.45f);
            const float shackle = std::max(std::abs(d - 0.12f) * s - 0.035f * s, (y / s - 0.47f) * s);
            const float legs = std::min(RoundedBox(x - 0.38f * s, y - 0.5f * s, 0.035f * s, 0.06f * s, 0.0f),
                                        RoundedBox(x - 0.62f * s, y - 0.5f * s, 0.035f * s, 0.06f * s, 0.0f));
            const float keyhole = std::hypot(x / s - 0.5f, y / s - 0.58f) * s - 0.035f * s;
            return std::max(std::min({body, shackle, legs}), -keyhole);
        };
        break;
    case Icon::Check:
        distance = [s](float x, float y) {
            const float a = Segment(x, y, 0.26f * s, 0.52f * s, 0.43f * s, 0.68f * s);
            const float b = Segment(x, y, 0.43f * s, 0.68f * s, 0.76f * s, 0.32f * s);
            return std::min(a, b) - 0.06f * s;
        };
        break;
    case Icon::Retry:
        distance = [s](float x, float y) {
            // A ring open at its upper right, an arrow head at the top pointing the way round.
            const float u = x / s - 0.5f;
            const float v = y / s - 0.52f;
            const float ring = std::abs(std::hypot(u, v) - 0.22f) * s - 0.035f * s;
            const float angle = std::atan2(v, u);
            const float open = angle > -1.57f && angle < -0.35f ? 0.05f * s : ring;
            const float a[2] = {0.47f * s, 0.17f * s};
            const float b[2] = {0.47f * s, 0.43f * s};
            const float c[2] = {0.66f * s, 0.30f * s};
            return std::min(std::max(ring, open), Triangle(x, y, a, b, c));
        };
        break;
    case Icon::Bulb:
        distance = [s](float x, float y) {
            const float globe = std::hypot(x / s - 0.5f, y / s - 0.42f) * s - 0.17f * s;
            const float neck = RoundedBox(x - 0.5f * s, y - 0.63f * s, 0.08f * s, 0.07f * s, 0.02f * s);
            const float base = RoundedBox(x - 0.5f * s, y - 0.75f * s, 0.06f * s, 0.03f * s, 0.02f * s);
            return std::min({globe, neck, base});
        };
        break;
    case Icon::Grid:
        distance = [s](float x, float y) {
            float d = 1e9f;
            for (const float cx : {0.36f, 0.64f}) {
                for (const float cy : {0.36f, 0.64f}) {
                    d = std::min(d, RoundedBox(x - cx * s, y - cy * s, 0.1f * s, 0.1f * s, 0.03f * s));
                }
            }
            return d;
        };
        break;
    }
    return Paint(name, size, size, [&distance](float x, float y) { return Cover(distance(x, y)); });
}

} // namespace powder
