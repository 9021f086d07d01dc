#pragma once

#include "engine/scene/SettingsAsset.h"

#include <string>
#include <vector>

namespace powder {

/// What the level editor offers to place: one template file a mechanism kind, in the order shown
/// (`assets/editor/palette.json`).
class EditorPalette : public SettingsAsset {
public:
    struct Entry {
        /// The name shown, and the placed object's name.
        std::string label;
        /// The template file placed, under the assets folder.
        std::string templatePath;
        /// A line on what it does.
        std::string about;

        void Fields(FieldVisitor& v) {
            v("label", label);
            v("template", templatePath);
            v("about", about);
        }
    };

    std::vector<Entry> entries;

    void Fields(FieldVisitor& v) override { v("entries", entries); }
};

/// Registers the editor's own data types (the palette).
void RegisterEditorTypes();

} // namespace powder
