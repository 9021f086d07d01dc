#pragma once

namespace powder {

/// Registers the game flow's component and asset types under their data-file names.
void RegisterGameTypes();

} // namespace powder
