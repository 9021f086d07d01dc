#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace powder {

/// A picture the interface draws for itself: white shapes whose alpha is their coverage, tinted by the images
/// that show them. RGBA, rows from the top; `name` is what sprites call it.
struct UiPicture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// The interface's shapes, drawn from distance functions with a pixel of smoothing at every edge, so they stay
/// clean when scaled down. Sizes are in pixels of the picture.
class UiPictures {
public:
    /// A filled rectangle with rounded corners.
    static UiPicture RoundedRect(int width, int height, int radius);
    /// Only the outline of one, `thickness` wide.
    static UiPicture RoundedOutline(int width, int height, int radius, int thickness);
    static UiPicture Disc(int size);
    static UiPicture Ring(int size, int thickness);
    /// A round glow, full at the centre and gone at the edge.
    static UiPicture Glow(int size);
    /// Fully clear at the top, opaque at the bottom: a shade behind text at a screen's lower edge.
    static UiPicture VerticalFade(int height);

    enum class Icon { Pause, Play, SoundOn, SoundOff, Lock, Check, Retry, Bulb, Grid };
    /// A square icon, its shape within the middle two thirds.
    static UiPicture MakeIcon(Icon icon, int size);
    static const char* IconName(Icon icon);
};

} // namespace powder
