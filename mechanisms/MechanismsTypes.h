#pragma once

namespace powder {

/// Registers the level mechanisms' component types under their data-file names.
void RegisterMechanismsTypes();

} // namespace powder
