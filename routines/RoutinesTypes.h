#pragma once

namespace powder {

/// Registers the routine toolkit's component types under their data-file names. Safe to call more than once.
void RegisterRoutinesTypes();

} // namespace powder
