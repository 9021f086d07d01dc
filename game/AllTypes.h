#pragma once

namespace powder {

/// Registers every layer's component and asset types under their data-file names.
void RegisterAllTypes();

} // namespace powder
