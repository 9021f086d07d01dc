#pragma once

namespace powder {

/// Registers the powder simulation's component and asset types under their data-file names.
void RegisterPowderTypes();

} // namespace powder
