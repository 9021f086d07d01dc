#pragma once

namespace powder {

/// Hands the pages the C allocator keeps for freed blocks back to the system, so resident memory follows what
/// is in use rather than the largest use so far. Costs about a millisecond on a game's heap; false where the
/// allocator offers no such call.
bool ReleaseFreedMemory();

} // namespace powder
