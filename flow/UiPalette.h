#pragma once

#include "engine/math/Color.h"

#include <cstdint>

namespace powder {

/// A colour from its 0xRRGGBB value, as screens show it.
constexpr Color UiColor(std::uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

/// The interface's colours and sizes. Light text sits on dark panels and dark text on the bright buttons, so
/// every label keeps a contrast of at least 4.5:1 whatever the board behind shows (a test checks each one). Sizes
/// are points of a 540 by 960 portrait screen, which is one pixel each there.
struct UiPalette {
    static constexpr Color scrim = UiColor(0x0B1117, 0.62f);
    static constexpr Color backdrop = UiColor(0x111B24, 0.94f);
    static constexpr Color panel = UiColor(0x1B2733, 0.95f);
    static constexpr Color panelEdge = UiColor(0x3C5166);
    static constexpr Color ink = UiColor(0x141C24);
    static constexpr Color paper = UiColor(0xF4F7FA);
    static constexpr Color muted = UiColor(0xAEBBC8);
    static constexpr Color gold = UiColor(0xFFD24A);
    static constexpr Color primary = UiColor(0xF5A623);
    static constexpr Color primaryPressed = UiColor(0xD98C12);
    static constexpr Color secondary = UiColor(0x33475A);
    static constexpr Color secondaryPressed = UiColor(0x253646);
    static constexpr Color success = UiColor(0x6BD69A);
    static constexpr Color locked = UiColor(0x1E2A35, 0.95f);
    static constexpr Color ghost = UiColor(0xFFF3C4, 0.5f);
    static constexpr Color ember = UiColor(0xFF7A3D);

    /// The smallest a button may be, in points: a fingertip.
    static constexpr float minimumTouch = 48.0f;
    static constexpr float buttonHeight = 64.0f;
    static constexpr float smallButton = 56.0f;
    static constexpr float corner = 18.0f;
    static constexpr float margin = 20.0f;
    /// The screen the sizes are written for.
    static constexpr float referenceWidth = 540.0f;
    static constexpr float referenceHeight = 960.0f;
};

} // namespace powder
