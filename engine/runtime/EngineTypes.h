#pragma once

namespace powder {

/// Registers the engine's own component types under their data-file names. Safe to call more than once.
void RegisterEngineTypes();

} // namespace powder
