#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/scene/FieldVisitor.h"

#include <string>
#include <string_view>
#include <vector>

namespace powder {

/// What a renderer draws with: named colour properties, a main texture and its offset and scale. A plain value:
/// copying a material makes an independent instance.
class Material {
public:
    /// One named colour besides "_Color".
    struct ColorProperty {
        std::string name;
        Color value;

        void Fields(FieldVisitor& v) {
            v("name", name);
            v("value", value);
        }
    };

    /// The process-wide identifier of a property name; the same name always gives the same identifier, and
    /// different names different ones. Identifiers are positive.
    static int PropertyToID(std::string_view name);

    /// How surfaces drawn with it are shaded: empty (lit by the scene's light), "Unlit" (their colour as it is), or
    /// "Grain" (a grain of powder: a shaded round dot facing the camera whatever the mesh, drawn from data kept
    /// between frames, glowing while its colour moves from "_Color" as first drawn towards "_BurnColor").
    std::string shader;
    /// The colour property "_Color".
    Color color = Color::white();
    /// Further named colours; "_Color" itself is `color`, never an entry here.
    std::vector<ColorProperty> colors;
    /// Path of the main texture under the assets folder; empty for none.
    std::string mainTexture;
    Vector2 mainTextureOffset{0.0f, 0.0f};
    Vector2 mainTextureScale{1.0f, 1.0f};
    /// How fast the main texture slides, in texture units per second of game time, added to the offset as
    /// drawn: a belt that runs, water that flows.
    Vector2 mainTextureScroll{0.0f, 0.0f};

    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const;
    /// The named colour; clear (0, 0, 0, 0) for a name never set.
    Color GetColor(std::string_view name) const;
    Color GetColor(int id) const;
    /// Sets the named colour, adding the property when the material has none of that name.
    void SetColor(std::string_view name, Color value);
    void SetColor(int id, Color value);

    void Fields(FieldVisitor& v) {
        v("shader", shader);
        v("color", color);
        v("colors", colors);
        v("mainTexture", mainTexture);
        v("mainTextureOffset", mainTextureOffset);
        v("mainTextureScale", mainTextureScale);
        v("mainTextureScroll", mainTextureScroll);
    }

private:
    Color* Find(std::string_view name);
    const Color* Find(std::string_view name) const;
};

} // namespace powder
