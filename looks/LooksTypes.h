#pragma once

namespace powder {

/// Registers the looks' component types under their data-file names, and the pictures they draw with.
void RegisterLooksTypes();

} // namespace powder
