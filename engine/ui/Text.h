#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

#include <string>

namespace powder {

/// A user-interface text label, placed on its canvas by its transform (in the canvas's pixels). Drawn while
/// enabled; a label switched off keeps its text and colour.
class Text : public Behaviour {
public:
    /// How lines sit against the label's position.
    enum class Alignment { Left, Center, Right };
    friend constexpr EnumValues ValuesOf(Alignment) { return {0, 2}; }

    std::string text;
    Color color = Color::white();
    /// Height of a line, in canvas pixels.
    int fontSize = 14;
    Alignment alignment = Alignment::Center;

    void Fields(FieldVisitor& v) override {
        v("text", text);
        v("color", color);
        v("fontSize", fontSize);
        v("alignment", alignment);
    }
};

} // namespace powder
