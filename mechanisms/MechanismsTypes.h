#pragma once

namespace powder {

/// Registers the level mechanisms' component types under their data-file names. Safe to call more than once.
void RegisterMechanismsTypes();

} // namespace powder
