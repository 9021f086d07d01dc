#pragma once

namespace powder {

/// Registers the utility library's component and asset types under their data-file names. Safe to call more
/// than once.
void RegisterUtilitiesTypes();

} // namespace powder
