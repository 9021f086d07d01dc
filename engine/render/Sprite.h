#pragma once

#include "engine/math/Rect.h"
#include "engine/scene/SettingsAsset.h"

#include <string>

namespace powder {

/// A picture cut from a texture, as images and sprite renderers show it. A data file of its own, referenced by
/// path.
class Sprite : public SettingsAsset {
public:
    /// The image file, relative to the assets folder.
    std::string texture;
    /// The part of the texture shown, in pixels; all of it when empty.
    Rect rect;
    float pixelsPerUnit = 100.0f;

    void Fields(FieldVisitor& v) override {
        v("texture", texture);
        v("rect", rect);
        v("pixelsPerUnit", pixelsPerUnit);
    }
};

} // namespace powder
