#pragma once

#include <string_view>

namespace powder {

class SettingsAsset;

/// Editor operations on assets.
class AssetExtension {
public:
    /// Writes the asset into the project's assets as directory/name in the editor. A running game has no project
    /// to write to, so here it leaves everything as it is.
    static void SaveOrCreateAsset(const SettingsAsset& asset, std::string_view directory, std::string_view name) {
        (void)asset;
        (void)directory;
        (void)name;
    }
};

} // namespace powder
