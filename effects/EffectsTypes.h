#pragma once

namespace powder {

/// Registers the visual effects' component and asset types under their data-file names.
void RegisterEffectsTypes();

} // namespace powder
