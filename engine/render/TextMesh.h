#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

#include <string>

namespace powder {

/// A text label in the world, drawn at its transform facing along the transform's forward. Drawn while
/// enabled; a label switched off keeps its text and colour.
class TextMesh : public Behaviour {
public:
    /// How lines sit against the label's position.
    enum class Alignment { Left, Center, Right };
    friend constexpr EnumValues ValuesOf(Alignment) { return {0, 2}; }

    std::string text;
    Color color = Color::white();
    /// Size of the glyphs in font pixels.
    int fontSize = 14;
    /// World units per hundred font pixels: a line is `fontSize` * `characterSize` / 100 units high.
    float characterSize = 1.0f;
    Alignment alignment = Alignment::Center;

    void OnEnable() override;
    void OnDisable() override;

    void Fields(FieldVisitor& v) override {
        v("text", text);
        v("color", color);
        v("fontSize", fontSize);
        v("characterSize", characterSize);
        v("alignment", alignment);
    }
};

} // namespace powder
