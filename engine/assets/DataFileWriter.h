#pragma once

#include "engine/core/DataError.h"
#include "engine/scene/SettingsAsset.h"

#include <filesystem>
#include <optional>

namespace powder {

/// Writes settings assets as data files in the format the asset database reads (docs/data-files.md).
class DataFileWriter {
public:
    /// Writes `asset` (of a registered type) to `file`. Never leaves a half-written file: the text goes to a
    /// temporary file beside it first. An existing `file` is replaced only when `overwrite` is true; otherwise
    /// it is kept and the write fails. Floats are written exactly; a field the format cannot hold (a NaN or
    /// infinite number, a set reference) fails with its place.
    static std::optional<DataError> WriteAsset(SettingsAsset& asset, const std::filesystem::path& file,
                                               bool overwrite = false);
};

} // namespace powder
